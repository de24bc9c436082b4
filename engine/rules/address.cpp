#include "engine/rules/address.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

constexpr std::string_view kSearchPrefix = "https://www.google.com/search?q=";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The scheme before the first ':', if the text has the syntax of one.
std::string_view scheme_of(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  auto scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  return scheme;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// True when the text starts with a scheme rather than with "host:port".
bool has_scheme(std::string_view text) {
  auto scheme = scheme_of(text);
  if (scheme.empty()) return false;
  auto rest = text.substr(scheme.size() + 1);
  auto digits =
      std::find_if_not(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  bool looks_like_port =
      digits != rest.begin() && (digits == rest.end() || *digits == '/' || *digits == '?' || *digits == '#');
  return !looks_like_port;
}

// The host of "host[:port][/path]", without the port; "[...]" for an IPv6 literal.
std::string_view host_of(std::string_view text) {
  auto end = text.find_first_of("/?#");
  auto authority = text.substr(0, end);
  if (authority.starts_with('[')) {
    auto close = authority.find(']');
    return close == std::string_view::npos ? authority : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool is_ipv4(std::string_view host) {
  int parts = 0;
  size_t i = 0;
  while (i <= host.size()) {
    size_t digits = 0;
    while (i < host.size() && std::isdigit(static_cast<unsigned char>(host[i]))) ++i, ++digits;
    if (digits == 0 || digits > 3) return false;
    ++parts;
    if (i == host.size()) break;
    if (host[i] != '.') return false;
    ++i;
  }
  return parts == 4;
}

bool is_local_host(std::string_view host) {
  return iequals(host, "localhost") || is_ipv4(host) || (host.starts_with('[') && host.ends_with(']'));
}

std::string search_for(std::string_view typed) {
  g_autofree char* escaped = g_uri_escape_string(std::string(typed).c_str(), nullptr, FALSE);
  return std::string(kSearchPrefix) + escaped;
}

}  // namespace

CompletedAddress complete_address(std::string_view typed) {
  if (typed.empty()) return {};
  if (std::any_of(typed.begin(), typed.end(), is_space)) return {search_for(typed), {}};
  if (has_scheme(typed)) return {std::string(typed), {}};
  auto host = host_of(typed);
  if (is_local_host(host)) return {"http://" + std::string(typed), {}};
  if (typed.find_first_of(".:/") == std::string_view::npos) return {search_for(typed), {}};
  return {"https://" + std::string(typed), "http://" + std::string(typed)};
}

bool is_web_address(std::string_view uri) {
  auto scheme = scheme_of(uri);
  return iequals(scheme, "http") || iequals(scheme, "https");
}

std::optional<Problem> refusal(std::string_view uri, Asker asker) {
  auto scheme = scheme_of(uri);
  if (iequals(scheme, "http") || iequals(scheme, "https")) return std::nullopt;
  if (asker == Asker::Redirect) {
    if (iequals(scheme, "file")) return Problem::LocalFile;
    if (iequals(scheme, "data")) return Problem::DataAddress;
    if (iequals(scheme, "javascript")) return Problem::ScriptAddress;
    return Problem::UnsupportedScheme;
  }
  // A page's own script, which the page could as well run itself.
  if (iequals(scheme, "javascript")) return asker == Asker::Page ? std::nullopt : std::optional(Problem::ScriptAddress);
  if (iequals(scheme, "file")) return asker == Asker::User ? std::nullopt : std::optional(Problem::LocalFile);
  if (iequals(scheme, "data")) return std::nullopt;
  if (iequals(scheme, "blob") && asker == Asker::Page) return std::nullopt;
  if (iequals(scheme, "about")) {
    // "about:blank", with or without a fragment; a frame's own "about:srcdoc".
    auto page = uri.substr(scheme.size() + 1);
    page = page.substr(0, page.find_first_of("?#"));
    if (iequals(page, "blank") || (asker == Asker::Page && iequals(page, "srcdoc"))) return std::nullopt;
  }
  return Problem::UnsupportedScheme;
}

bool blank_in_place_of(std::string_view location, std::string_view target) {
  return location == kBlankAddress && target != kBlankAddress;
}

std::optional<TypedRefusal> typed_refusal(std::string_view typed, const CompletedAddress& completed) {
  if (completed.uri.empty()) return TypedRefusal{Problem::EmptyAddress, kBlankAddress, ""};
  if (!g_uri_is_valid(completed.uri.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr))
    return TypedRefusal{Problem::InvalidAddress, kBlankAddress, std::string(typed)};
  if (auto problem = refusal(completed.uri, Asker::User)) return TypedRefusal{*problem, completed.uri, completed.uri};
  return std::nullopt;
}

std::size_t host_end(std::string_view uri) {
  auto scheme = scheme_of(uri);
  if (scheme.empty() || uri.substr(scheme.size(), 3) != "://") return 0;
  auto authority = scheme.size() + 3;
  auto end = std::min(uri.find_first_of("/?#", authority), uri.size());
  // After a name and password; an IPv6 host keeps its colons within brackets.
  auto at = uri.rfind('@', end);
  auto host = at == std::string_view::npos || at < authority ? authority : at + 1;
  if (host < end && uri[host] == '[') return std::min(uri.find(']', host) + 1, end);
  return std::min(uri.find(':', host), end);
}

std::string address_for_display(const std::string& uri,
                                const std::function<std::string(const std::string& host)>& readable) {
  g_autoptr(GUri) parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
  if (!host) return uri;
  std::string shown_host = host;
  if (shown_host.starts_with("xn--") || shown_host.find(".xn--") != std::string::npos) shown_host = readable(host);
  if (!g_uri_get_userinfo(parsed) && shown_host == host) return uri;
  g_autoptr(GUri) bare =
      g_uri_build(G_URI_FLAGS_ENCODED, g_uri_get_scheme(parsed), nullptr, shown_host.c_str(), g_uri_get_port(parsed),
                  g_uri_get_path(parsed), g_uri_get_query(parsed), g_uri_get_fragment(parsed));
  g_autofree char* text = g_uri_to_string(bare);
  return text;
}

std::string host_of_address(const char* uri) {
  g_autoptr(GUri) parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
  return host ? host : "";
}

std::string site_name(std::string_view scheme, std::string_view host, int port) {
  int usual = iequals(scheme, "https") ? 443 : iequals(scheme, "http") ? 80 : -1;
  // An IPv6 host keeps its brackets, or its port would read as part of it.
  std::string site = host.find(':') != std::string_view::npos && !host.starts_with('[') ? "[" + std::string(host) + "]"
                                                                                        : std::string(host);
  if (port > 0 && port != usual) site += ":" + std::to_string(port);
  return site;
}

std::string site_of_address(const char* uri) {
  g_autoptr(GUri) parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
  return host ? site_name(g_uri_get_scheme(parsed), host, g_uri_get_port(parsed)) : "";
}

}  // namespace engine
