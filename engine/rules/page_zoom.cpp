#include "engine/rules/page_zoom.h"

#include <algorithm>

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

}  // namespace engine
