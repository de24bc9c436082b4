#include "engine/rules/emoji_fonts.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>

namespace {

struct Character {
  char32_t c;
  bool emoji;
  const char* what;
};

// clang-format off
constexpr Character kCharacters[] = {
    {0x1F600, true,  "grinning face"},
    {0x1F642, true,  "slightly smiling face"},
    {0x1F643, true,  "upside-down face"},
    {0x1F63A, true,  "smiling cat"},
    {0x2615,  true,  "hot beverage"},
    {0x26A1,  true,  "high voltage sign"},
    {0x231A,  true,  "watch, the first of all"},
    {0x231B,  true,  "hourglass, the end of a range"},
    {0x1F1E6, true,  "a regional indicator, half a flag"},
    {0x1F3FB, true,  "a skin tone"},
    {0x1FAE9, true,  "face with bags under the eyes, of Unicode 16"},
    {0x1F5FA, false, "world map, text unless asked"},
    {0x231C,  false, "a corner just after the first range"},
    {0x2764,  false, "heavy black heart, text unless asked"},
    {0x263A,  false, "white smiling face, text unless asked"},
    {0x2194,  false, "left right arrow"},
    {0x25B6,  false, "play button"},
    {0xA9,    false, "copyright sign"},
    {0xAE,    false, "registered sign"},
    {0x2122,  false, "trade mark sign"},
    {'0',     false, "a digit"},
    {'#',     false, "number sign"},
    {'*',     false, "asterisk"},
    {U'Ñ',    false, "a letter"},
    {0xFE0F,  false, "the selector that asks for emoji"},
    {0x200D,  false, "the joiner of emoji sequences"},
    {0x10FFFF, false, "the last code point"},
    {0,       false, "the first code point"},
};
// clang-format on

TEST(EmojiByDefault, ShowsAsEmojiWhatUnicodeSaysAndNothingElse) {
  for (const auto& character : kCharacters)
    EXPECT_EQ(engine::emoji_by_default(character.c), character.emoji) << character.what;
}

TEST(EmojiByDefault, RangesAreInOrderAndNeverMeet) {
  char32_t after = 0;
  for (const auto& range : engine::kEmojiByDefault) {
    EXPECT_LE(range.first, range.last) << std::hex << unsigned(range.first);
    // A range that began right after the last one would be one with it.
    EXPECT_GT(range.first, after) << std::hex << unsigned(range.first);
    after = range.last + 1;
  }
}

// The table is Unicode 16's. The running ICU may be of an older Unicode
// (Debian 12's is 15.0): what it knows as emoji by default is in the table,
// and what the table has more is not yet a character there.
TEST(EmojiByDefault, AgreesWithTheRunningUnicodeData) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const bool emoji = engine::emoji_by_default(char32_t(c));
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) {
      ASSERT_TRUE(emoji) << std::hex << c;
    } else if (emoji) {
      ASSERT_EQ(u_charType(c), U_UNASSIGNED) << std::hex << c;
    }
  }
}

int occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(EmojiFontFaces, EachFamilyHasItsTextFaceAndThenItsEmojiFace) {
  const engine::TextFamily families[] = {{"Sans", "Letra"}, {"-webkit-serif", "serif"}};
  const std::string sheet = engine::emoji_font_faces(families, "Colores");
  EXPECT_EQ(occurrences(sheet, "@font-face"), 4);
  EXPECT_EQ(occurrences(sheet, "unicode-range"), 2);
  EXPECT_EQ(occurrences(sheet, "local(\"Colores\")"), 2);
  const auto text = sheet.find("font-family: \"Sans\"; ");
  const auto text_source = sheet.find("src: local(\"Letra\"); }");
  const auto emoji = sheet.find("font-family: \"Sans\"; ", text + 1);
  const auto emoji_source = sheet.find("src: local(\"Colores\"); unicode-range: ");
  const auto next = sheet.find("font-family: \"-webkit-serif\"; ");
  ASSERT_NE(emoji_source, std::string::npos);
  // The later face of a family is the one the engine asks first.
  EXPECT_LT(text, text_source);
  EXPECT_LT(text_source, emoji);
  EXPECT_LT(emoji, emoji_source);
  EXPECT_LT(emoji_source, next);
  EXPECT_NE(sheet.find("src: local(\"serif\"); }", next), std::string::npos);
}

TEST(EmojiFontFaces, TheEmojiRangeIsTheTableInCssForm) {
  const engine::TextFamily family[] = {{"Sans", "Sans"}};
  const std::string sheet = engine::emoji_font_faces(family, "Colores");
  const auto from = sheet.find("unicode-range: ");
  ASSERT_NE(from, std::string::npos);
  const std::string range = sheet.substr(from, sheet.find(';', from) - from);
  EXPECT_EQ(occurrences(range, "U+"), int(engine::kEmojiByDefault.size()));
  EXPECT_EQ(range.find("unicode-range: U+231A-231B, U+23E9-23EC, U+23F0, "), 0u) << range;
  EXPECT_TRUE(range.ends_with(", U+1FAF0-1FAF8")) << range;
}

// Every face claims every weight, slant and width, so that none is made up
// for bold or italic text.
TEST(EmojiFontFaces, EveryFaceTakesEveryStyle) {
  const engine::TextFamily family[] = {{"Sans", "Sans"}};
  const std::string sheet = engine::emoji_font_faces(family, "Colores");
  EXPECT_EQ(occurrences(sheet, "font-weight: 1 1000;"), 2);
  EXPECT_EQ(occurrences(sheet, "font-style: oblique -90deg 90deg;"), 2);
  EXPECT_EQ(occurrences(sheet, "font-stretch: 50% 200%;"), 2);
}

TEST(EmojiFontFaces, AQuoteInANameStaysInItsString) {
  const engine::TextFamily family[] = {{"Una \"letra\" \\ rara", "Otra"}};
  const std::string sheet = engine::emoji_font_faces(family, "Colores");
  EXPECT_NE(sheet.find("font-family: \"Una \\\"letra\\\" \\\\ rara\";"), std::string::npos) << sheet;
}

}  // namespace
