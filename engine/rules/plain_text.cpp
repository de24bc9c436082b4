#include "engine/rules/plain_text.h"

#include <glib.h>

namespace engine {
namespace {

// Every white space of Unicode: the toolkit's own test leaves out the
// vertical tab and the next-line control.
bool white(gunichar c) { return g_unichar_isspace(c) || c == 0x0B || c == 0x85; }

}  // namespace

bool turns_direction(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string plain_line(std::string_view text) {
  g_autofree char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string line;
  bool space = false;
  for (const char* c = valid; *c; c = g_utf8_next_char(c)) {
    gunichar u = g_utf8_get_char(c);
    if (turns_direction(u)) continue;
    if (white(u)) {
      space = !line.empty();
      continue;
    }
    if (space) line.push_back(' ');
    space = false;
    line.append(c, static_cast<std::size_t>(g_utf8_next_char(c) - c));
  }
  return line;
}

}  // namespace engine
