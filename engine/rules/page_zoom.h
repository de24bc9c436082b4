#pragma once

#include <array>
#include <string>

namespace engine {

// The sizes a page can be shown at, as a factor of its own: the steps users
// know from other browsers, from two thirds to three times.
inline constexpr std::array<double, 12> kZoomSteps = {0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The next step above `level` ("Ampliar") or below it ("Reducir"); the
// largest or the smallest once there. A level between steps moves to the
// nearest step in that direction.
double larger_zoom(double level);
double smaller_zoom(double level);

// The level as it is said, in whole percent, with the space Spanish writes
// before the sign: "150 %".
std::string zoom_percent(double level);
// The entry that goes back to the page's own size names the size shown, at
// 100 % too: "Tamaño normal (150 %)".
std::string normal_size_entry(double level);
// What a screen reader hears once the size has changed: "Tamaño 150 %".
std::string zoom_announcement(double level);

}  // namespace engine
