// Where the fixed-size label breaks its lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/clipped_label.h"
#include "controls/twips.h"

namespace {

std::vector<std::string> lines(const ClippedLabel& label) {
  std::vector<std::string> lines;
  std::string text = label.layout()->get_text();
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

struct Wrapping {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

// In a label exactly 20 characters of a fixed-width font wide.
// clang-format off
const Wrapping kWrappings[] = {
    {"an address that fits moves whole to the next line", "http://a.es/b-c http://d.es/efg/hi-k",
     {"http://a.es/b-c", "http://d.es/efg/hi-k"}},
    {"words that end at the edge stay on the line", "aaaaaaaaa bbbbbbbbbb cc", {"aaaaaaaaa bbbbbbbbbb", "cc"}},
    {"spaces past the edge hang there, those inside a line stay",
     "abc" + std::string(40, ' ') + "de" + std::string(17, ' ') + "f", {"abc", "de" + std::string(17, ' ') + "f"}},
    {"a run of spaces that pushes the next word over", "abcd" + std::string(15, ' ') + "ef", {"abcd", "ef"}},
    {"the first line keeps its leading spaces", "  a    b  ", {"  a    b"}},
    {"a word wider than the label breaks at the edge", "ab " + std::string(25, 'w') + " c",
     {"ab", std::string(20, 'w'), "wwwww c"}},
    {"a hyphenated word wider than the label breaks where it is full", "uno-dos-tres-cuatro-cinco",
     {"uno-dos-tres-cuatro-", "cinco"}},
    {"a line break in the text breaks the line", "uno\ndos  \n  tres", {"uno", "dos", "  tres"}},
    {"letters outside ASCII count as one each", "ñññññññññ ááááááááá éé", {"ñññññññññ ááááááááá", "éé"}},
};
// clang-format on

TEST(ClippedLabel, BreaksOnlyAtSpacesUnlessAWordIsWiderThanTheLabel) {
  const Pango::FontDescription font("Monospace 10");
  ClippedLabel probe(0, 0);
  auto measure = probe.create_pango_layout("x");
  measure->set_font_description(font);
  int advance, height;
  measure->get_size(advance, height);
  const double width = std::ceil(20.0 * advance / PANGO_SCALE) * kTwipsPerPixel;
  ASSERT_GT(21 * advance, to_pixels(width) * PANGO_SCALE);
  for (const auto& w : kWrappings) {
    SCOPED_TRACE(w.what);
    ClippedLabel label(width, 100 * kTwipsPerPixel);
    label.set_font(font);
    label.set_text(w.text);
    EXPECT_EQ(lines(label), w.lines);
    EXPECT_EQ(label.shown_text(), w.text);
  }
}

}  // namespace
