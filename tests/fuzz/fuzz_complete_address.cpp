// Whatever is typed, completing it never fails and gives one of the forms the
// address box promises: the text as it is, with a scheme put before it, or a
// search that carries the whole text.
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/rules/address.h"

namespace {

constexpr std::string_view kSearch = "https://www.google.com/search?q=";

void check(bool ok, const char* what, std::string_view typed, const engine::CompletedAddress& completed) {
  if (ok) return;
  std::fprintf(stderr, "%s\n  typed: %.*s\n  uri: %s\n  fallback: %s\n", what, int(typed.size()), typed.data(),
               completed.uri.c_str(), completed.fallback.c_str());
  std::abort();
}

bool escaped_for_a_query(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') continue;
    if (c == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2])) {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string typed(reinterpret_cast<const char*>(data), size);
  auto completed = engine::complete_address(typed);
  check(typed.empty() == completed.uri.empty(), "an empty uri for a text, or a uri for no text", typed, completed);
  if (typed.empty()) return 0;

  bool as_typed = completed.uri == typed;
  bool with_http = completed.uri == "http://" + typed;
  bool secure_first = completed.uri == "https://" + typed;
  bool search = completed.uri.starts_with(kSearch);
  check(as_typed || with_http || secure_first || search, "not a form the address box gives", typed, completed);
  check(completed.fallback.empty() || (secure_first && completed.fallback == "http://" + typed),
        "a fallback other than the same address over http", typed, completed);
  if (search && !as_typed && !with_http && !secure_first) {
    auto query = std::string_view(completed.uri).substr(kSearch.size());
    check(escaped_for_a_query(query), "a search with characters left unescaped", typed, completed);
    char* back = g_uri_unescape_segment(query.data(), query.data() + query.size(), nullptr);
    // Text from an address box never holds a NUL byte; the rest must come back whole.
    bool whole = typed.find('\0') != std::string::npos || (back && typed == back);
    g_free(back);
    check(whole, "a search that does not carry the whole text", typed, completed);
  }
  return 0;
}
