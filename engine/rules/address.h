#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rules/problem_page.h"

namespace engine {

// The bare host name of the search engine's home page that both panes start on.
inline constexpr char kStartAddress[] = "www.google.com";

// The blank page: where a refused typed address leaves the pane, and what
// the engine shows in place of an address it will not fetch.
inline constexpr char kBlankAddress[] = "about:blank";

// Whether the engine, showing `location` for a load of `target`, refused
// it: a blank page in place of the address (a port kept for other services),
// of which it says nothing else.
bool blank_in_place_of(std::string_view location, std::string_view target);

// What a pane loads for a text typed in its address box.
struct CompletedAddress {
  std::string uri;       // what to load first
  std::string fallback;  // what to load if no secure connection can be made; empty for none
  friend bool operator==(const CompletedAddress&, const CompletedAddress&) = default;
};

// Turns what the user typed into an address to load: a text with a scheme loads as
// it is, a host name loads over https first (http for local and IP hosts), and
// anything that cannot be an address becomes a search. Never fails; an empty
// text gives an empty uri, which the engine reports as an address it cannot load.
CompletedAddress complete_address(std::string_view typed);

// An address of the web (http or https): the only kind that one pane sends to
// the other, or that a page may open as a new window.
bool is_web_address(std::string_view uri);
// Who asks a pane to go to an address.
enum class Asker {
  User,      // typed, or the user's back, forward or refresh
  Page,      // a page or one of its frames: a link, a script, a form, a new window
  Redirect,  // a server sending a load elsewhere
};

// The one rule for every place a pane or one of its frames may go: the
// problem that refuses the address to whoever asks, or nothing when it may go.
// The web goes everywhere; the user's own address may also be a file or data,
// never a script, which would run in the page shown; a page and its frames
// may run their own scripts and hold their own data and blank pages (the
// engine itself keeps a page's data from the pane); a server sends a load
// only to the web.
std::optional<Problem> refusal(std::string_view uri, Asker asker);

// Why a text the user typed is not loaded, once completed: the problem, the
// address the pane then stands at, and the one its problem page names.
struct TypedRefusal {
  Problem problem;
  std::string at;
  std::string named;
  friend bool operator==(const TypedRefusal&, const TypedRefusal&) = default;
};
// Nothing typed stands at a blank page; an address that is none (as the
// engine reads one) names what was typed; one the user may not load names
// itself.
std::optional<TypedRefusal> typed_refusal(std::string_view typed, const CompletedAddress& completed);

// Where the host of an address ends, in bytes (before its port, path, query
// or fragment); 0 when it has none.
std::size_t host_end(std::string_view uri);

// The location as a user can trust it: without a name or password before the
// host, which would show a password or make "http://www.banco.es@127.0.0.1/"
// read as the bank's, and with an international host name as `readable` gives
// it (readable where the engine finds that safe, in punycode where it could
// pass for another). The rest stays as the engine has it, so that the box's
// text loads the same page again.
std::string address_for_display(const std::string& uri,
                                const std::function<std::string(const std::string& host)>& readable);

// The host of an address, as the engine has it; empty when it has none or is
// no address.
std::string host_of_address(const char* uri);

// A site as a user names it: its host (an IPv6 one in brackets), with the
// port unless that is the scheme's usual one (80 for http, 443 for https; none for the others, and
// 0 or less is none given).
std::string site_name(std::string_view scheme, std::string_view host, int port);

// The site of an address, as site_name names it; empty when it has no host.
std::string site_of_address(const char* uri);

}  // namespace engine
