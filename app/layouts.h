#pragma once

#include "controls/twips.h"

// The two arrangements of the main window's panes, as positions in twips.
// Sizes of text boxes and buttons never change, nor do the navigation
// buttons' tops or pane 1's navigation buttons.
struct LayoutColumn {
  bool normal_checked;
  bool dos_checked;
  TwipRect WebBrowser1;
  double Text1_Left, Text1_Top;
  double Command1_Left, Command1_Top;
  TwipRect WebBrowser2;
  double Text2_Left, Text2_Top;
  double Command2_Left, Command2_Top;
  double Command7_Left, Command8_Left, Command9_Left, Command10_Left;
};

// "Normal": pane 1 covers pane 2 and one page is seen.
// clang-format off
inline constexpr LayoutColumn kNormal = {
    true, false,
    {360, 1440, 14655, 9015}, 360, 720, 3840, 720,
    {360, 1440, 14655, 9015}, 360, 720, 3840, 720,
    360, 1200, 2040, 2880,
};
// clang-format on

// "Dividir en dos": the panes side by side, 225 twips apart.
// clang-format off
inline constexpr LayoutColumn kDividirEnDos = {
    false, true,
    {360, 1440, 7215, 9015}, 360, 840, 1920, 1200,
    {7800, 1440, 7215, 9015}, 11520, 840, 13080, 1200,
    11760, 12600, 13440, 14280,
};
// clang-format on
