#pragma once

#include <array>

namespace engine {

// The sizes a page can be shown at, as a factor of its own: the steps users
// know from other browsers, from two thirds to three times.
inline constexpr std::array<double, 12> kZoomSteps = {0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The next step above `level` ("Ampliar") or below it ("Reducir"); the
// largest or the smallest once there. A level between steps moves to the
// nearest step in that direction.
double larger_zoom(double level);
double smaller_zoom(double level);

}  // namespace engine
