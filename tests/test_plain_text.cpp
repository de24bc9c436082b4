#include <gtest/gtest.h>

#include <string>

#include "engine/rules/plain_text.h"

namespace {

struct LineCase {
  const char* why;
  std::string chosen;
  std::string shown;
};

// clang-format off
const LineCase kLines[] = {
    {"a plain name stays",                 "Zona privada",                          "Zona privada"},
    {"letters of any script stay",         "ñandú ملف 書類.pdf",                    "ñandú ملف 書類.pdf"},
    {"an override turns nothing",          "factura\u202Efdp.exe",                  "facturafdp.exe"},
    {"embeddings and their end",           "\u202Aa\u202Bb\u202Cc\u202Dd",          "abcd"},
    {"isolates",                           "\u2066a\u2067b\u2068c\u2069",           "abc"},
    {"marks of direction",                 "a\u200Eb\u200Fc\u061Cd",                "abcd"},
    {"a line break",                       "banco\nseguro",                         "banco seguro"},
    {"line and paragraph separators",      "banco\u2028seguro\u2029ya",             "banco seguro ya"},
    {"tabs, returns, feeds and vertical",  "a\tb\r\nc\fd\ve",                       "a b c d e"},
    {"next line",                          "a\u0085b",                              "a b"},
    {"wide and narrow spaces",             "a\u3000b\u2003c\u2009d\u202Fe\u00A0f",  "a b c d e f"},
    {"a run of them is one space",         "a \t\u2028\u3000\n  b",                 "a b"},
    {"a run broken only by controls",      "a \u202E \u2066 b",                     "a b"},
    {"none at either end",                 "\u2029 \t nombre.txt \n\u3000",         "nombre.txt"},
    {"nothing but spaces and controls",    " \u202E\n\u2067 ",                      ""},
    {"broken UTF-8 shows as such",         "a\xFF" "b",                             "a\uFFFDb"},
};
// clang-format on

TEST(PlainLine, ShowsAChosenNameInOnePieceAndItsOwnDirection) {
  for (const auto& c : kLines) EXPECT_EQ(engine::plain_line(c.chosen), c.shown) << c.why;
}

TEST(PlainLine, EveryCharacterThatTurnsDirectionIsKnown) {
  for (char32_t c : {0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069})
    EXPECT_TRUE(engine::turns_direction(c)) << std::hex << unsigned(c);
  for (char32_t c : {0x0041, 0x05D0, 0x0627, 0x200B, 0x200D, 0x2029, 0x2065, 0x206A})
    EXPECT_FALSE(engine::turns_direction(c)) << std::hex << unsigned(c);
}

// A page's text of some lines.
TEST(Plain, FoldsBlankLinesAndKeepsItsOwnDirection) {
  struct Case {
    const char* why;
    std::string text;
    std::string shown;
  };
  // clang-format off
  const Case cases[] = {
      {"lines stay lines",               "uno\ndos",                "uno\ndos"},
      {"a blank line stays one",         "uno\n\ndos",             "uno\n\ndos"},
      {"a run of blank lines is one",    "uno\n\n \t\n\ndos",   "uno\n\ndos"},
      {"a blank line's spaces go",       "uno\n  \ndos",           "uno\n\ndos"},
      {"spaces within a line stay",      "  uno  dos ",             "  uno  dos "},
      {"direction turns nothing",        "pago\u202Eexe.pdf",       "pagoexe.pdf"},
      {"broken UTF-8 shows as such",     "a\xFF" "b",               "a\uFFFDb"},
      {"nothing",                        "",                        ""},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(engine::plain(c.text), c.shown) << c.why;
}

// At most so many characters, counted as characters, not bytes.
TEST(Readable, CutsBetweenWholeCharactersAndSaysSo) {
  EXPECT_EQ(engine::readable("hola", 4), "hola");
  EXPECT_EQ(engine::readable("hola", 3), "hol…");
  EXPECT_EQ(engine::readable("ñandú", 5), "ñandú");
  EXPECT_EQ(engine::readable("ñandú", 2), "ña…");
  EXPECT_EQ(engine::readable("書類書類", 1), "書…");
  EXPECT_EQ(engine::readable("", 0), "");
  EXPECT_EQ(engine::readable(std::string(100000, 'a'), 2000), std::string(2000, 'a') + "…");
}

}  // namespace
