#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether the character sets or turns the direction of the bidirectional
// text after it: a mark, an embedding, an override or an isolate.
bool turns_direction(char32_t c);

// A name a page or site chose (a login's realm, a file's name, a site), as
// it is shown: in one line, the characters that would turn its direction
// left out, and every run of white space (a space of any width, a tab, a
// line or paragraph break) one space, none at either end. So it says only
// what it says, and in one piece.
std::string plain_line(std::string_view text);

// At most max characters of a page's text, cut between whole characters and
// marked "…" where cut, so that a page cannot freeze the program with a huge one.
std::string readable(std::string_view text, long max);

// A page's text of some lines as it is shown: runs of blank lines fold into
// one, and the characters that would turn the direction of what follows are
// left out, so the text says only what it says.
std::string plain(std::string_view text);

}  // namespace engine
