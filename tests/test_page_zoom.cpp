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

struct SaidCase {
  double level;
  const char* percent;
  const char* entry;
  const char* heard;
};

class ZoomSaid : public testing::TestWithParam<SaidCase> {};

TEST_P(ZoomSaid, NamesTheLevelInWholePercentWithASpaceBeforeTheSign) {
  EXPECT_EQ(engine::zoom_percent(GetParam().level), GetParam().percent);
  EXPECT_EQ(engine::normal_size_entry(GetParam().level), GetParam().entry);
  EXPECT_EQ(engine::zoom_announcement(GetParam().level), GetParam().heard);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Levels, ZoomSaid, testing::Values(
    //       level    percent   entry                      heard
    SaidCase{1.0,     "100 %",  "Tamaño normal (100 %)",   "Tamaño 100 %"},   // the normal size says it too
    SaidCase{1.5,     "150 %",  "Tamaño normal (150 %)",   "Tamaño 150 %"},
    SaidCase{0.67,    "67 %",   "Tamaño normal (67 %)",    "Tamaño 67 %"},
    SaidCase{3.0,     "300 %",  "Tamaño normal (300 %)",   "Tamaño 300 %"},
    SaidCase{1.25,    "125 %",  "Tamaño normal (125 %)",   "Tamaño 125 %"},
    SaidCase{1.0999,  "110 %",  "Tamaño normal (110 %)",   "Tamaño 110 %"},   // the engine's rounding of a step
    SaidCase{0.8999,  "90 %",   "Tamaño normal (90 %)",    "Tamaño 90 %"}));
// clang-format on

}  // namespace
