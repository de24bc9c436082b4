#include "engine/rules/page_zoom.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Levels this close are the same step: the engine hands a level back as it
// computed it.
constexpr double kSameStep = 0.001;
}  // namespace

double larger_zoom(double level) {
  auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [&](double s) { return s > level + kSameStep; });
  return step == kZoomSteps.end() ? kZoomSteps.back() : *step;
}

double smaller_zoom(double level) {
  auto step = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [&](double s) { return s < level - kSameStep; });
  return step == kZoomSteps.rend() ? kZoomSteps.front() : *step;
}

std::string zoom_percent(double level) { return std::to_string(std::lround(level * 100)) + " %"; }

std::string normal_size_entry(double level) { return "Tamaño normal (" + zoom_percent(level) + ")"; }

std::string zoom_announcement(double level) { return "Tamaño " + zoom_percent(level); }

}  // namespace engine
