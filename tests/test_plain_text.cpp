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

}  // namespace
