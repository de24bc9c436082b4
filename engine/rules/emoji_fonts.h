#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// A run of code points, both ends in it.
struct CodeRange {
  char32_t first, last;
};

// The characters shown as emoji where nothing asks otherwise (Unicode 16's
// Emoji_Presentation). Others the emoji font draws too (digits, #, *, ©,
// ®, ™, ❤ and the like) are text, and stay in the text's font.
extern const std::array<CodeRange, 80> kEmojiByDefault;
bool emoji_by_default(char32_t c);

// A family a page's text is drawn in, as the engine names it, and the
// installed family that draws it.
struct TextFamily {
  std::string_view name;
  std::string_view installed;
};

// A style sheet of font faces that give each family's text its installed
// family's letters, in every weight, slant and width it has, and its emoji
// the colour font's. Where a font is missing the engine finds no face, and
// draws as without the sheet.
std::string emoji_font_faces(std::span<const TextFamily> families, std::string_view emoji_family);

}  // namespace engine
