#include "engine/rules/plain_text.h"

#include <glib.h>

namespace engine {
namespace {

// Every white space of Unicode: the toolkit's own test leaves out the
// vertical tab and the next-line control.
bool white(gunichar c) { return g_unichar_isspace(c) || c == 0x0B || c == 0x85; }

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos; }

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

std::string readable(std::string_view text, long max) {
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= max) return std::string(text);
  const char* end = g_utf8_offset_to_pointer(text.data(), max);
  return std::string(text.data(), end) + "…";
}

std::string plain(std::string_view text) {
  g_autofree char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string kept;
  for (const char* c = valid; *c; c = g_utf8_next_char(c))
    if (!turns_direction(g_utf8_get_char(c))) kept.append(c, static_cast<std::size_t>(g_utf8_next_char(c) - c));
  std::string folded;
  bool first = true;
  bool after_blank = false;
  std::string_view rest = kept;
  for (bool more = true; more;) {
    auto end = rest.find('\n');
    more = end != std::string_view::npos;
    auto line = rest.substr(0, end);
    if (more) rest.remove_prefix(end + 1);
    bool is_blank = blank(line);
    if (is_blank && after_blank) continue;
    if (!first) folded.push_back('\n');
    folded.append(is_blank ? std::string_view() : line);
    first = false;
    after_blank = is_blank;
  }
  return folded;
}

}  // namespace engine
