#pragma once

#include <cmath>

// Every window definition is written in twips (1/1440 inch). At scale 1 a
// logical pixel is 1/96 inch, so 15 twips make one pixel; GTK applies the
// screen's scale factor on top of that.
constexpr double kTwipsPerPixel = 15.0;

inline int to_pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// Left, top, width and height of a control, in twips, relative to its container.
struct TwipRect {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};
