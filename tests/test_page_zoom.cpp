#include "engine/rules/page_zoom.h"

#include <gtest/gtest.h>

namespace {

struct ZoomCase {
  double level;
  double larger;
  double smaller;
};

class PageZoom : public testing::TestWithParam<ZoomCase> {};

TEST_P(PageZoom, MovesOneStepAndStopsAtTheEnds) {
  EXPECT_DOUBLE_EQ(engine::larger_zoom(GetParam().level), GetParam().larger);
  EXPECT_DOUBLE_EQ(engine::smaller_zoom(GetParam().level), GetParam().smaller);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Levels, PageZoom, testing::Values(
    //        level   larger smaller
    ZoomCase{1.0,    1.1,   0.9},
    ZoomCase{0.67,   0.75,  0.67},   // the smallest stays
    ZoomCase{3.0,    3.0,   2.5},    // the largest stays
    ZoomCase{1.25,   1.5,   1.1},
    ZoomCase{1.0999, 1.25,  1.0},    // the engine's rounding of a step is that step
    ZoomCase{1.05,   1.1,   1.0}));  // between steps: the nearest each way
// clang-format on

}  // namespace
