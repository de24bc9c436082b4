#include <gtest/gtest.h>

#include <optional>

#include "engine/rules/address.h"

namespace {

struct Case {
  const char* typed;
  const char* uri;
  const char* fallback;
};

// clang-format off
const Case kCases[] = {
    // Texts with a scheme load as they are.
    {"http://example.org/a", "http://example.org/a", ""},
    {"https://example.org", "https://example.org", ""},
    {"HTTPS://Example.org", "HTTPS://Example.org", ""},
    {"file:///etc/hostname", "file:///etc/hostname", ""},
    {"about:blank", "about:blank", ""},
    {"data:text/html,<p>hola</p>", "data:text/html,<p>hola</p>", ""},
    {"mailto:alguien@example.org", "mailto:alguien@example.org", ""},
    // Host names go secure first.
    {"example.org", "https://example.org", "http://example.org"},
    {"www.example.org/a?b", "https://www.example.org/a?b", "http://www.example.org/a?b"},
    {"example.org:8080/x", "https://example.org:8080/x", "http://example.org:8080/x"},
    {"www.google.com", "https://www.google.com", "http://www.google.com"},
    // Local and IP hosts load over http.
    {"localhost", "http://localhost", ""},
    {"localhost:8080/a.html", "http://localhost:8080/a.html", ""},
    {"127.0.0.1", "http://127.0.0.1", ""},
    {"127.0.0.1:8080/a.html", "http://127.0.0.1:8080/a.html", ""},
    {"[::1]:8080/", "http://[::1]:8080/", ""},
    {"192.168.1.300.example", "https://192.168.1.300.example", "http://192.168.1.300.example"},
    // What cannot be an address becomes a search.
    {"gatos", "https://www.google.com/search?q=gatos", ""},
    {"gatos y perros", "https://www.google.com/search?q=gatos%20y%20perros", ""},
    {"¿qué?", "https://www.google.com/search?q=%C2%BFqu%C3%A9%3F", ""},
    {"a&b=c#d", "https://www.google.com/search?q=a%26b%3Dc%23d", ""},
    {"example.org/a b", "https://www.google.com/search?q=example.org%2Fa%20b", ""},
    {"línea\nnueva", "https://www.google.com/search?q=l%C3%ADnea%0Anueva", ""},
    // Nothing typed: nothing that can load.
    {"", "", ""},
};
// clang-format on

class CompleteAddress : public testing::TestWithParam<Case> {};

TEST_P(CompleteAddress, GivesTheAddressToLoad) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::complete_address(c.typed), (engine::CompletedAddress{c.uri, c.fallback}));
}

INSTANTIATE_TEST_SUITE_P(Typed, CompleteAddress, testing::ValuesIn(kCases));

TEST(CompleteAddressInput, AnyBytesOfAnyLengthGiveAnAnswer) {
  std::string long_text(1 << 20, 'a');
  EXPECT_EQ(engine::complete_address(long_text).uri, "https://www.google.com/search?q=" + long_text);
  std::string controls = "\x01\x02\x7f\u200f";
  EXPECT_TRUE(engine::complete_address(controls).uri.starts_with("https://www.google.com/search?q=%01%02%7F"));
}

// Where each may send a pane or a frame: the user, a page (or one of its
// frames: the engine does not say which), a server.
struct Destination {
  const char* uri;
  bool web;
  std::optional<engine::Problem> user, page, redirect;  // nothing: it may go
};

using engine::Problem;
constexpr std::nullopt_t kGoes = std::nullopt;
constexpr auto kScript = Problem::ScriptAddress;
constexpr auto kFile = Problem::LocalFile;
constexpr auto kData = Problem::DataAddress;
constexpr auto kOther = Problem::UnsupportedScheme;

// clang-format off
const Destination kDestinations[] = {
    // uri                                            web    user     page     redirect
    {"http://example.org/",                            true,  kGoes,   kGoes,   kGoes},
    {"HTTPS://example.org/",                           true,  kGoes,   kGoes,   kGoes},
    {"javascript:fetch('http://x/'+document.cookie)",  false, kScript, kGoes,   kScript},
    {"JavaScript:alert(1)",                            false, kScript, kGoes,   kScript},
    {"file:///etc/hostname",                           false, kGoes,   kFile,   kFile},
    {"FILE:///etc/passwd",                             false, kGoes,   kFile,   kFile},
    {"data:text/html,<p>hola</p>",                     false, kGoes,   kGoes,   kData},
    {"about:blank",                                    false, kGoes,   kGoes,   kOther},
    {"about:blank#arriba",                             false, kGoes,   kGoes,   kOther},
    {"about:srcdoc",                                   false, kOther,  kGoes,   kOther},
    {"about:config",                                   false, kOther,  kOther,  kOther},
    {"about:blankx",                                   false, kOther,  kOther,  kOther},
    {"blob:http://example.org/1b4e",                   false, kOther,  kGoes,   kOther},
    {"mailto:ana@example.org",                         false, kOther,  kOther,  kOther},
    {"httpx://example.org/",                           false, kOther,  kOther,  kOther},
    {"example.org",                                    false, kOther,  kOther,  kOther},
    {"",                                               false, kOther,  kOther,  kOther},
};
// clang-format on

class AddressKind : public testing::TestWithParam<Destination> {};

TEST_P(AddressKind, GoesWhereItsAskerMaySend) {
  EXPECT_EQ(engine::is_web_address(GetParam().uri), GetParam().web);
  EXPECT_EQ(engine::refusal(GetParam().uri, engine::Asker::User), GetParam().user) << "typed";
  EXPECT_EQ(engine::refusal(GetParam().uri, engine::Asker::Page), GetParam().page) << "by a page";
  EXPECT_EQ(engine::refusal(GetParam().uri, engine::Asker::Redirect), GetParam().redirect) << "redirected";
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressKind, testing::ValuesIn(kDestinations));

struct HostEnd {
  const char* uri;
  const char* before_end;  // the address up to where its host ends
};

class AddressHost : public testing::TestWithParam<HostEnd> {};

TEST_P(AddressHost, EndsWhereTheHostEnds) {
  std::string uri = GetParam().uri;
  EXPECT_EQ(uri.substr(0, engine::host_end(uri)), GetParam().before_end);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Addresses, AddressHost, testing::Values(
    HostEnd{"http://www.banco.es.acceso-seguro.localhost:8001/entrar", "http://www.banco.es.acceso-seguro.localhost"},
    HostEnd{"https://ejemplo.es",                                      "https://ejemplo.es"},
    HostEnd{"https://ejemplo.es?q=1",                                  "https://ejemplo.es"},
    HostEnd{"https://ejemplo.es#arriba",                               "https://ejemplo.es"},
    HostEnd{"http://usuario:clave@ejemplo.es:8080/",                   "http://usuario:clave@ejemplo.es"},
    HostEnd{"http://[::1]:8080/",                                      "http://[::1]"},
    HostEnd{"http://ejemplo.es/a@b:c",                                 "http://ejemplo.es"},
    HostEnd{"file:///etc/hostname",                                    "file://"},
    HostEnd{"about:blank",                                             ""},
    HostEnd{"",                                                        ""}));
// clang-format on

struct Site {
  const char* uri;
  const char* site;  // as a user names it
};

class AddressSite : public testing::TestWithParam<Site> {};

TEST_P(AddressSite, NamesTheSiteAsAUserDoes) { EXPECT_EQ(engine::site_of_address(GetParam().uri), GetParam().site); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Addresses, AddressSite, testing::Values(
    Site{"https://ejemplo.es/entrar",           "ejemplo.es"},
    Site{"https://ejemplo.es:443/",             "ejemplo.es"},
    Site{"https://ejemplo.es:80/",              "ejemplo.es:80"},
    Site{"http://ejemplo.es:80/",               "ejemplo.es"},
    Site{"HTTP://ejemplo.es:8080/",             "ejemplo.es:8080"},
    Site{"http://usuario:clave@127.0.0.1:8001", "127.0.0.1:8001"},
    Site{"http://[::1]:8080/",                  "[::1]:8080"},
    Site{"ftp://ejemplo.es:21/",                "ejemplo.es:21"},
    Site{"file:///etc/hostname",                ""},
    Site{"about:blank",                         ""},
    Site{"no es una dirección",                 ""}));
// clang-format on

// A login's site is named from the engine's parts of it, as an address's is.
TEST(SiteName, IsTheHostWithAPortOtherThanTheSchemesUsualOne) {
  EXPECT_EQ(engine::site_name("https", "ejemplo.es", 443), "ejemplo.es");
  EXPECT_EQ(engine::site_name("http", "ejemplo.es", 0), "ejemplo.es");
  EXPECT_EQ(engine::site_name("http", "ejemplo.es", 443), "ejemplo.es:443");
  EXPECT_EQ(engine::site_name("https", "127.0.0.1", 8443), "127.0.0.1:8443");
  EXPECT_EQ(engine::site_name("http", "::1", 8080), "[::1]:8080");
  EXPECT_EQ(engine::site_name("http", "[::1]", 8080), "[::1]:8080");
}

// What a typed text refuses, as the pane stands at and names it after.
TEST(TypedRefusal, NamesWhatWasTypedOrTheAddress) {
  struct Case {
    const char* typed;
    std::optional<engine::TypedRefusal> refused;
  };
  using engine::TypedRefusal;
  // clang-format off
  const Case cases[] = {
      {"",                        TypedRefusal{Problem::EmptyAddress, "about:blank", ""}},
      {"http://[::1",             TypedRefusal{Problem::InvalidAddress, "about:blank", "http://[::1"}},
      {"http://ejemplo.es:99999", TypedRefusal{Problem::InvalidAddress, "about:blank", "http://ejemplo.es:99999"}},
      {"javascript:alert(1)",     TypedRefusal{Problem::ScriptAddress, "javascript:alert(1)", "javascript:alert(1)"}},
      {"ejemplo.es",              std::nullopt},
      {"file:///etc/hostname",    std::nullopt},
      {"data:text/plain,hola",    std::nullopt},
  };
  // clang-format on
  for (const auto& c : cases) {
    auto refused = engine::typed_refusal(c.typed, engine::complete_address(c.typed));
    EXPECT_EQ(refused.has_value(), c.refused.has_value()) << c.typed;
    if (refused && c.refused) {
      EXPECT_TRUE(*refused == *c.refused) << c.typed << " names " << refused->named;
    }
  }
}

// The location shown, with an engine that finds one international name safe.
TEST(AddressForDisplay, DropsTheNameAndPasswordAndShowsANameTheEngineFindsSafe) {
  auto readable = [](const std::string& host) { return host == "xn--bcher-kva.es" ? std::string("bücher.es") : host; };
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"https://ejemplo.es/a?b=1#c",                      "https://ejemplo.es/a?b=1#c"},
      {"http://www.banco.es@127.0.0.1:8001/entrar",       "http://127.0.0.1:8001/entrar"},
      {"https://usuario:clave@ejemplo.es/",               "https://ejemplo.es/"},
      {"https://xn--bcher-kva.es/libros?q=%C3%B1",        "https://bücher.es/libros?q=%C3%B1"},
      {"https://tienda.xn--bcher-kva.es/",                "https://tienda.xn--bcher-kva.es/"},
      {"https://xn--pple-43d.com/",                       "https://xn--pple-43d.com/"},
      {"http://[::1]:8080/",                              "http://[::1]:8080/"},
      {"about:blank",                                     "about:blank"},
      {"file:///tmp/a%20b.txt",                           "file:///tmp/a%20b.txt"},
      {"no es una dirección",                             "no es una dirección"},
  };
  // clang-format on
  for (const auto& [uri, shown] : cases) EXPECT_EQ(engine::address_for_display(uri, readable), shown) << uri;
}

}  // namespace
