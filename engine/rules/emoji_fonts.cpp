#include "engine/rules/emoji_fonts.h"

#include <algorithm>
#include <cstdio>

namespace engine {

// clang-format off
const std::array<CodeRange, 80> kEmojiByDefault = {{
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3},
    {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
    {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA},
    {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
    {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},
    {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA89},
    {0x1FA8F, 0x1FAC6}, {0x1FACE, 0x1FADC}, {0x1FADF, 0x1FAE9}, {0x1FAF0, 0x1FAF8},
}};
// clang-format on

bool emoji_by_default(char32_t c) {
  auto after = std::upper_bound(kEmojiByDefault.begin(), kEmojiByDefault.end(), c,
                                [](char32_t c, const CodeRange& range) { return c < range.first; });
  return after != kEmojiByDefault.begin() && c <= std::prev(after)->last;
}

namespace {

// A family's name as a CSS string: the names here are ours, but a quote or
// backslash in one would end the string early.
std::string quoted(std::string_view name) {
  std::string text = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

std::string unicode_range() {
  std::string text;
  for (const auto& range : kEmojiByDefault) {
    char one[24];
    if (range.first == range.last)
      std::snprintf(one, sizeof one, "U+%X", unsigned(range.first));
    else
      std::snprintf(one, sizeof one, "U+%X-%X", unsigned(range.first), unsigned(range.last));
    text += text.empty() ? "" : ", ";
    text += one;
  }
  return text;
}

// Every weight, slant and width: the engine then asks the installed family
// for the text's own (DejaVu Sans Bold for bold, its Oblique for italic)
// and makes none up.
constexpr std::string_view kAnyStyle = "font-weight: 1 1000; font-style: oblique -90deg 90deg; font-stretch: 50% 200%;";

}  // namespace

std::string emoji_font_faces(std::span<const TextFamily> families, std::string_view emoji_family) {
  const std::string emoji = unicode_range();
  std::string sheet;
  for (const auto& family : families) {
    const std::string face = "@font-face { font-family: " + quoted(family.name) + "; " + std::string(kAnyStyle);
    sheet += face + " src: local(" + quoted(family.installed) + "); }\n";
    // The later face of a family is asked first for the characters in its range.
    sheet += face + " src: local(" + quoted(emoji_family) + "); unicode-range: " + emoji + "; }\n";
  }
  return sheet;
}

}  // namespace engine
