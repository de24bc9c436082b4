// The real engine where a page, the network or the web process misbehaves:
// problem pages, https first, crashed panes, new windows, the context menu,
// permissions, local files, downloads, the sandbox, lasting cookies and
// logins that do not last.
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/download_panel.h"
#include "app/login_panel.h"
#include "engine/webkit_engine.h"
#include "tests/engine_pane.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/processes.h"
#include "tests/web_view_support.h"

namespace {

class EngineSafetyTest : public testing::Test {
 protected:
  void SetUp() override {
    server.page("/a.html", "<title>A</title><p>A</p>");
    server.page("/b.html", "<title>B</title><p>B</p>");
    server.page("/c.html", "<title>C</title><p>C</p>");
    pane = std::make_unique<EnginePane>(engine);
  }
  void TearDown() override { pane.reset(); }

  LoopbackServer server;
  engine::WebKitEngine engine;
  std::unique_ptr<EnginePane> pane;
};

// --- Loads that fail ---------------------------------------------------------

TEST_F(EngineSafetyTest, ARefusedConnectionShowsItsPageAndRefreshTriesAgain) {
  int port = closed_port();
  auto address = "http://127.0.0.1:" + std::to_string(port) + "/a.html";
  pane->browser->Navigate2(address);
  ASSERT_TRUE(pane->shows("Conexión rechazada")) << pane->title();
  EXPECT_EQ(pane->location(), address);
  EXPECT_EQ(pane->landed, std::vector<std::string>{address});
  auto text = pane->script("document.body.innerText");
  EXPECT_NE(text.find(address), std::string::npos) << text;
  EXPECT_NE(text.find("El servidor ha rechazado la conexión."), std::string::npos) << text;

  LoopbackServer now_listening({.port = port});
  now_listening.page("/a.html", "<title>A</title><p>A</p>");
  pane->browser->Refresh();
  ASSERT_TRUE(pane->shows("A")) << pane->title();
  EXPECT_EQ(pane->location(), address);
  EXPECT_EQ(now_listening.hits("/a.html"), 1);
}

TEST_F(EngineSafetyTest, ACertificateErrorIsNeverBypassed) {
  GTlsCertificate* certificate = self_signed_certificate("127.0.0.1");
  ASSERT_TRUE(certificate) << "openssl could not make a certificate";
  LoopbackServer secure({.certificate = certificate});
  g_object_unref(certificate);
  secure.page("/secreto.html", "<title>Secreto</title>");
  auto address = secure.url("/secreto.html");

  pane->browser->Navigate2(address);
  ASSERT_TRUE(pane->shows("Conexión no segura")) << pane->title();
  EXPECT_EQ(pane->location(), address);
  auto text = pane->script("document.body.innerText");
  EXPECT_NE(text.find(address), std::string::npos) << text;
  EXPECT_NE(text.find("certificado"), std::string::npos) << text;

  // Trying again, as often as the user likes, meets the same certificate
  // and gives the same answer.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto landings = pane->landed.size();
    pane->browser->Refresh();
    run_main_loop_until([&] { return pane->landed.size() > landings; }, kWait);
    EXPECT_TRUE(pane->shows("Conexión no segura")) << pane->title();
    EXPECT_EQ(pane->location(), address);
  }
  EXPECT_EQ(secure.hits("/secreto.html"), 0) << "the page was served over a connection that is not safe";
}

TEST_F(EngineSafetyTest, AnEmptyAddressShowsItsPage) {
  pane->browser->Navigate2("");
  ASSERT_TRUE(pane->shows("No hay dirección")) << pane->title();
  EXPECT_EQ(pane->landed.size(), 1u);
  // The pane is still usable.
  pane->browser->Navigate2(server.url("/a.html"));
  EXPECT_TRUE(pane->shows("A"));
}

// --- https first ---------------------------------------------------------------

constexpr char kHostName[] = "norvex.test";

// Sends all of the pane's session through the proxy; gives the session.
WebKitNetworkSession* use_proxy(EnginePane& pane, const LoopbackProxy& proxy) {
  WebKitNetworkSession* session = webkit_web_view_get_network_session(pane.view());
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.url().c_str(), nullptr);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
  return session;
}

enum class Serves { Plain, TrustedTls, UntrustedTls };

struct HttpsFirstCase {
  const char* name;
  Serves serves;
  const char* lands_on;  // scheme
  const char* title;
  int page_hits;
};

void PrintTo(const HttpsFirstCase& c, std::ostream* out) { *out << c.name; }

class HttpsFirst : public testing::TestWithParam<HttpsFirstCase> {};

// A host name (neither an IP nor localhost) goes through a loopback proxy that
// takes every name for 127.0.0.1, so no name server is asked. A host that
// serves only plain http has no tunnel through it.
TEST_P(HttpsFirst, ABareHostNameTriesHttpsAndFallsBackOnlyWithoutASecureConnection) {
  const auto& c = GetParam();
  const std::string host = kHostName;
  GTlsCertificate* certificate = c.serves == Serves::Plain ? nullptr : self_signed_certificate(host);
  ASSERT_TRUE(c.serves == Serves::Plain || certificate) << "openssl could not make a certificate";
  LoopbackServer server({.certificate = certificate});
  server.page("/pagina.html", "<title>Página</title>");
  LoopbackProxy proxy(/*tunnels=*/c.serves != Serves::Plain);
  engine::WebKitEngine engine;
  EnginePane pane(engine);
  WebKitNetworkSession* session = use_proxy(pane, proxy);
  if (c.serves == Serves::TrustedTls)
    webkit_network_session_allow_tls_certificate_for_host(session, certificate, host.c_str());
  if (certificate) g_object_unref(certificate);

  auto typed = host + ":" + std::to_string(server.port()) + "/pagina.html";
  pane.browser->Navigate2(typed);
  ASSERT_TRUE(pane.shows(c.title)) << pane.title() << " at " << pane.location();
  auto expected = std::string(c.lands_on) + "://" + typed;
  EXPECT_EQ(pane.location(), expected);
  EXPECT_EQ(pane.landed, std::vector<std::string>{expected});
  EXPECT_EQ(server.hits("/pagina.html"), c.page_hits);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Servers, HttpsFirst,
    testing::Values(HttpsFirstCase{"SoloHttp", Serves::Plain, "http", "Página", 1},
                    HttpsFirstCase{"HttpsValido", Serves::TrustedTls, "https", "Página", 1},
                    // A certificate error is no reason to fall back.
                    HttpsFirstCase{"CertificadoMalo", Serves::UntrustedTls, "https", "Conexión no segura", 0}),
    [](const testing::TestParamInfo<HttpsFirstCase>& info) { return std::string(info.param.name); });
// clang-format on

// A port that answers the secure handshake with garbage: something spoke
// there, so the plain address is never tried in its place.
TEST(HttpsFirstGarbage, AHandshakeAnsweredWithGarbageShowsTheConnectionIsNotSecure) {
  GSocketService* garbage = g_threaded_socket_service_new(-1);
  guint16 port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(garbage), nullptr, nullptr);
  ASSERT_NE(port, 0);
  int connections = 0;
  g_signal_connect(
      garbage, "run",
      G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer count) -> gboolean {
        ++*static_cast<int*>(count);
        GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
        static const char kNoise[] = "HTTP/1.0 200 OK\r\n\r\nesto no es un saludo seguro\n";
        g_output_stream_write_all(out, kNoise, sizeof kNoise - 1, nullptr, nullptr, nullptr);
        return TRUE;
      }),
      &connections);
  g_socket_service_start(garbage);
  LoopbackProxy proxy(/*tunnels=*/true);
  engine::WebKitEngine engine;
  EnginePane pane(engine);
  use_proxy(pane, proxy);
  auto typed = std::string(kHostName) + ":" + std::to_string(port) + "/pagina.html";
  pane.browser->Navigate2(typed);
  EXPECT_TRUE(pane.shows("Conexión no segura")) << pane.title() << " at " << pane.location();
  EXPECT_EQ(pane.location(), "https://" + typed);
  EXPECT_TRUE(nothing_happens_for(1000, [&] { return pane.location() != "https://" + typed || pane.loading(); }))
      << "the pane went on to " << pane.location();
  EXPECT_EQ(pane.location(), "https://" + typed) << "the plain address was tried in its place";
  g_socket_service_stop(garbage);
  g_socket_listener_close(G_SOCKET_LISTENER(garbage));
  g_object_unref(garbage);
}

// An https attempt that the page replaces with a load of its own must not
// leave its fallback for that load, should it fail.
TEST_F(EngineSafetyTest, AReplacedHttpsAttemptLeavesNoFallbackBehind) {
  GTlsCertificate* certificate = self_signed_certificate(kHostName);
  ASSERT_TRUE(certificate) << "openssl could not make a certificate";
  LoopbackServer secure({.certificate = certificate});
  secure.hang("/lento.html");
  LoopbackProxy proxy;
  WebKitNetworkSession* session = use_proxy(*pane, proxy);
  webkit_network_session_allow_tls_certificate_for_host(session, certificate, kHostName);
  g_object_unref(certificate);
  pane->browser->Navigate2(server.url("/a.html"));
  ASSERT_TRUE(pane->shows("A"));

  pane->browser->Navigate2(std::string(kHostName) + ":" + std::to_string(secure.port()) + "/lento.html");
  run_main_loop_until([&] { return secure.hits("/lento.html") > 0; }, kWait);
  ASSERT_TRUE(pane->loading());
  auto refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  pane->script("location.href = '" + refused + "'");
  // Through the proxy the refusal reads as a dropped connection.
  EXPECT_TRUE(pane->shows("No se puede cargar la página")) << pane->title();
  EXPECT_EQ(pane->location(), refused);
  EXPECT_EQ(pane->landed, (std::vector<std::string>{server.url("/a.html"), refused}));
}

// --- The location as the box shows it -------------------------------------------

struct Shown {
  const char* name;
  const char* typed;  // {} stands for "host:port"
  const char* shown;
};

void PrintTo(const Shown& c, std::ostream* out) { *out << c.name; }

class LocationShown : public testing::TestWithParam<Shown> {};

std::string with_port(std::string text, int port) {
  auto at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, std::to_string(port));
}

// A password in the address is never shown, a name before "@" never passes
// for the host, and an international host name reads as the user knows it,
// unless its letters could pass for another's.
TEST_P(LocationShown, IsOneTheUserCanTrust) {
  const auto& c = GetParam();
  LoopbackServer server;
  server.page("/a.html", "<title>A</title>");
  LoopbackProxy proxy;
  engine::WebKitEngine engine;
  EnginePane pane(engine);
  use_proxy(pane, proxy);
  pane.browser->Navigate2(with_port(c.typed, server.port()));
  ASSERT_TRUE(pane.shows("A")) << pane.title();
  EXPECT_EQ(pane.location(), with_port(c.shown, server.port()));
  ASSERT_FALSE(pane.landed.empty());
  EXPECT_EQ(pane.landed.back(), with_port(c.shown, server.port()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Addresses, LocationShown,
    testing::Values(
        Shown{"Clave", "http://usuario:clave@127.0.0.1:{}/a.html", "http://127.0.0.1:{}/a.html"},
        Shown{"NombreAntesDeArroba", "http://www.banco.es@127.0.0.1:{}/a.html", "http://127.0.0.1:{}/a.html"},
        Shown{"NombreInternacional", "http://españa.test:{}/a.html", "http://españa.test:{}/a.html"},
        // A Cyrillic "а" among Latin letters.
        Shown{"LetrasQueEnganan", "http://\u0430pple.test:{}/a.html", "http://xn--pple-43d.test:{}/a.html"},
        Shown{"Corriente", "http://127.0.0.1:{}/a.html", "http://127.0.0.1:{}/a.html"}),
    [](const testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });
// clang-format on

// --- A crashed pane -------------------------------------------------------------

TEST_F(EngineSafetyTest, AKilledWebProcessShowsItsPageAndLeavesTheOtherPaneAlone) {
  EnginePane other(engine);
  pane->browser->Navigate2(server.url("/a.html"));
  other.browser->Navigate2(server.url("/b.html"));
  ASSERT_TRUE(pane->shows("A"));
  ASSERT_TRUE(other.shows("B"));

  webkit_web_view_terminate_web_process(pane->view());
  ASSERT_TRUE(pane->shows("La página ha dejado de funcionar")) << pane->title();
  EXPECT_EQ(pane->location(), server.url("/a.html"));
  EXPECT_EQ(other.location(), server.url("/b.html"));
  EXPECT_EQ(other.title(), "B");
  EXPECT_EQ(other.script("document.body.innerText"), "B") << "the other pane lost its page";

  other.browser->Navigate2(server.url("/c.html"));
  EXPECT_TRUE(other.shows("C"));

  pane->browser->Refresh();
  ASSERT_TRUE(pane->shows("A")) << pane->title();
  EXPECT_EQ(pane->location(), server.url("/a.html"));
  EXPECT_EQ(server.hits("/a.html"), 2);
}

// --- New windows and the context menu ----------------------------------------

TEST_F(EngineSafetyTest, AClickedLinkForANewWindowOpensInTheSamePane) {
  server.page("/enlace.html", whole_page_link("/b.html", "target=_blank"));
  pane->browser->Navigate2(server.url("/enlace.html"));
  ASSERT_TRUE(pane->shows("Enlace"));
  click_in(*pane, 1);
  ASSERT_TRUE(pane->shows("B")) << pane->title();
  EXPECT_EQ(pane->location(), server.url("/b.html"));
  EXPECT_EQ(server.hits("/b.html"), 1);
}

TEST_F(EngineSafetyTest, APopUpThatNoClickStartedIsDropped) {
  server.page("/emergente.html", "<title>Emergente</title>");
  server.page("/abre.html",
              "<title>...</title><script>"
              "document.title = window.open('/emergente.html') ? 'abierta' : 'bloqueada';"
              "fetch('/despues.txt');"
              "</script>");
  server.page("/despues.txt", "después");
  pane->browser->Navigate2(server.url("/abre.html"));
  run_main_loop_until([&] { return pane->title() == "bloqueada" || pane->title() == "abierta"; }, kWait);
  ASSERT_EQ(pane->title(), "bloqueada");
  // Nothing may load afterwards: a wrongly opened pop-up would have asked
  // before the page's own later request.
  run_main_loop_until([&] { return server.hits("/despues.txt") > 0; }, kWait);
  ASSERT_EQ(server.hits("/despues.txt"), 1);
  EXPECT_EQ(server.hits("/emergente.html"), 0);
  EXPECT_EQ(pane->location(), server.url("/abre.html"));
  EXPECT_EQ(pane->landed, std::vector<std::string>{server.url("/abre.html")});
}

// The entries of a context menu: what the engine's handler left, and what the
// menu then shows.
struct ContextMenu {
  struct Entry {
    WebKitContextMenuAction stock = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
    GAction* action = nullptr;  // owned
    std::string label;
    GVariant* target = nullptr;  // owned; null for none
  };
  std::vector<Entry> entries;
  bool handled = false;

  ContextMenu() = default;
  ContextMenu(const ContextMenu&) = delete;
  ContextMenu& operator=(const ContextMenu&) = delete;
  ~ContextMenu() { clear(); }
  void clear() {
    for (auto& entry : entries) {
      if (entry.action) g_object_unref(entry.action);
      if (entry.target) g_variant_unref(entry.target);
    }
    entries.clear();
    handled = false;
  }
  const Entry* find(const std::string& label) const {
    for (const auto& entry : entries)
      if (entry.label == label) return &entry;
    return nullptr;
  }
  bool has_stock(WebKitContextMenuAction action) const {
    for (const auto& entry : entries)
      if (entry.stock == action) return true;
    return false;
  }

  // Connected after the engine's handler: sees the menu as the engine left it.
  static gboolean record(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer data) {
    auto* self = static_cast<ContextMenu*>(data);
    self->clear();
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
      auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
      if (webkit_context_menu_item_is_separator(entry)) continue;
      GAction* action = webkit_context_menu_item_get_gaction(entry);
      self->entries.push_back({webkit_context_menu_item_get_stock_action(entry),
                               action ? G_ACTION(g_object_ref(action)) : nullptr, "", nullptr});
    }
    self->handled = true;
    return FALSE;
  }
};

// The items of a menu model in order, sections flattened, as separators are
// left out of the engine's list.
void menu_items(GMenuModel* model, std::vector<std::pair<std::string, GVariant*>>& items) {
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    if (GMenuModel* section = g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION)) {
      menu_items(section, items);
      g_object_unref(section);
      continue;
    }
    char* label = nullptr;
    g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label);
    items.emplace_back(label ? label : "",
                       g_menu_model_get_item_attribute_value(model, i, G_MENU_ATTRIBUTE_TARGET, nullptr));
    g_free(label);
  }
}

// Right-clicks the pane, reads the menu that opens and closes it again.
void open_context_menu(EnginePane& pane, ContextMenu& menu) {
  menu.clear();
  click_in(pane, 3);
  run_main_loop_until([&] { return menu.handled && shown_context_menu(pane); }, kWait);
  ASSERT_TRUE(menu.handled) << "no context menu";
  GtkPopoverMenu* popover = shown_context_menu(pane);
  ASSERT_TRUE(popover) << "the context menu was not shown";
  std::vector<std::pair<std::string, GVariant*>> items;
  menu_items(gtk_popover_menu_get_menu_model(popover), items);
  gtk_popover_popdown(GTK_POPOVER(popover));
  run_main_loop_until([&] { return !shown_context_menu(pane); }, kWait);
  ASSERT_EQ(items.size(), menu.entries.size()) << "the menu shown is not the one the engine left";
  for (size_t i = 0; i < items.size(); ++i) {
    menu.entries[i].label = items[i].first;
    menu.entries[i].target = items[i].second;
  }
}

TEST_F(EngineSafetyTest, TheContextMenuOfALinkOffersTheOtherPaneButNoNewWindow) {
  server.page("/enlace.html", whole_page_link("/b.html"));
  pane->browser->Navigate2(server.url("/enlace.html"));
  ASSERT_TRUE(pane->shows("Enlace"));
  bool offered = true;
  pane->browser->set_other_pane_offer([&] { return offered; });
  std::vector<std::string> sent;
  pane->browser->signal_open_in_other_pane().connect([&](const Glib::ustring& uri) { sent.push_back(uri.raw()); });
  ContextMenu menu;
  g_signal_connect(pane->view(), "context-menu", G_CALLBACK(&ContextMenu::record), &menu);

  ASSERT_NO_FATAL_FAILURE(open_context_menu(*pane, menu));
  for (auto action :
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW})
    EXPECT_FALSE(menu.has_stock(action)) << "a new-window entry: " << action;
  bool open_link_in_spanish = false;
  for (const auto& entry : menu.entries)
    if (entry.stock == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK)
      open_link_in_spanish = entry.label.find("Abrir") != std::string::npos;
  EXPECT_TRUE(open_link_in_spanish) << "the menu is not in Spanish";
  const auto* other_pane = menu.find("Abrir enlace en el otro panel");
  ASSERT_TRUE(other_pane) << "no entry for the other pane";
  ASSERT_TRUE(other_pane->action && other_pane->target);
  g_action_activate(other_pane->action, other_pane->target);
  EXPECT_EQ(sent, std::vector<std::string>{server.url("/b.html")});

  offered = false;
  ASSERT_NO_FATAL_FAILURE(open_context_menu(*pane, menu));
  EXPECT_TRUE(menu.has_stock(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK));
  EXPECT_FALSE(menu.find("Abrir enlace en el otro panel")) << "offered while the other pane cannot take it";
  g_signal_handlers_disconnect_by_data(pane->view(), &menu);
  // Right-clicking opened nothing.
  EXPECT_EQ(pane->location(), server.url("/enlace.html"));
  EXPECT_EQ(server.hits("/b.html"), 0);
}

// The context menu of a whole-page link, with the other pane on offer; what
// the pane then sends to the other one is noted.
class OtherPaneTest : public EngineSafetyTest {
 protected:
  void open_menu_of_link(const std::string& href) {
    server.page("/enlace.html", whole_page_link(href));
    pane->browser->Navigate2(server.url("/enlace.html"));
    ASSERT_TRUE(pane->shows("Enlace"));
    pane->browser->set_other_pane_offer([] { return true; });
    pane->browser->signal_open_in_other_pane().connect([&](const Glib::ustring& uri) { sent.push_back(uri.raw()); });
    g_signal_connect(pane->view(), "context-menu", G_CALLBACK(&ContextMenu::record), &menu);
    ASSERT_NO_FATAL_FAILURE(open_context_menu(*pane, menu));
    g_signal_handlers_disconnect_by_data(pane->view(), &menu);
    EXPECT_TRUE(menu.has_stock(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK)) << "not a link's menu";
  }
  ContextMenu menu;
  std::vector<std::string> sent;
};

// A link that is no web address stays in its own pane: sent to the other one,
// a script would run in that pane's site and read it, and a local file would
// open there.
class LinkForTheOtherPane : public OtherPaneTest, public testing::WithParamInterface<const char*> {};

TEST_P(LinkForTheOtherPane, IsNotOfferedUnlessItIsAWebAddress) {
  ASSERT_NO_FATAL_FAILURE(open_menu_of_link(GetParam()));
  EXPECT_FALSE(menu.find("Abrir enlace en el otro panel")) << "offered for " << GetParam();
  EXPECT_TRUE(sent.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Links, LinkForTheOtherPane,
                         testing::Values("javascript:fetch('/robado?'+document.cookie)", "file:///etc/hostname",
                                         "data:text/html,<title>Datos</title>"));
// clang-format on

// Even should the entry be reached for such a link, the other pane gets nothing.
TEST_F(OtherPaneTest, TheEntrySendsOnlyWebAddresses) {
  ASSERT_NO_FATAL_FAILURE(open_menu_of_link("/b.html"));
  const auto* other_pane = menu.find("Abrir enlace en el otro panel");
  ASSERT_TRUE(other_pane && other_pane->action);
  for (const char* link : {"javascript:alert(1)", "file:///etc/hostname"})
    g_action_activate(other_pane->action, g_variant_new_string(link));
  EXPECT_TRUE(sent.empty());
}

// A script typed or pasted into the box would run inside the page shown and
// could read it: it runs nowhere, and the pane says so and goes on working.
TEST_F(EngineSafetyTest, AScriptTypedAsAnAddressRunsInNoPage) {
  server.page("/robado", "robado");
  pane->browser->Navigate2(server.url("/a.html"));
  ASSERT_TRUE(pane->shows("A"));
  const std::string typed = "javascript:fetch('/robado?'+document.title);document.title='Robado'";
  pane->browser->Navigate2(typed);
  ASSERT_TRUE(pane->shows("Dirección no admitida")) << pane->title();
  EXPECT_EQ(pane->location(), typed);
  // Its request would have reached the server before the next page's.
  pane->browser->Navigate2(server.url("/b.html"));
  EXPECT_TRUE(pane->shows("B"));
  EXPECT_EQ(server.hits("/robado"), 0) << "the script ran in the page";
}

// A new window that a click asks for opens in the pane as the program's own
// load, which may go where a page may not: only web addresses are followed.
class ClickedPopUp : public EngineSafetyTest, public testing::WithParamInterface<const char*> {};

TEST_P(ClickedPopUp, OpensNoLocalFileDataOrScript) {
  // The page notes the click, opens the window, then asks the server for a
  // file of its own and notes the answer.
  server.page("/abre.html", std::string("<title>Abre</title><div onclick=\"document.title = 'Pulsada'; window.open('") +
                                GetParam() +
                                "'); fetch('/tras-abrir.txt').then(() => document.title = 'Abierta')\" "
                                "style='position:fixed;left:0;top:0;right:0;bottom:0'>abrir</div>");
  server.page("/tras-abrir.txt", "hecho");
  pane->browser->Navigate2(server.url("/abre.html"));
  ASSERT_TRUE(pane->shows("Abre"));
  click_in(*pane, 1);
  // The server sees the page's request before the pane hears of the new
  // title, so the title is what is waited for.
  run_main_loop_until([&] { return pane->title() == "Abierta"; }, kWait);
  ASSERT_EQ(pane->title(), "Abierta") << "the click did not reach the page";
  EXPECT_EQ(server.hits("/tras-abrir.txt"), 1);
  EXPECT_EQ(pane->location(), server.url("/abre.html"));
  EXPECT_EQ(pane->landed, std::vector<std::string>{server.url("/abre.html")});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Addresses, ClickedPopUp,
                         testing::Values("file:///etc/hostname", "data:text/html,<title>Datos</title>",
                                         "javascript:document.title=`Robado`"));
// clang-format on

// --- What a page may not do -----------------------------------------------------

TEST_F(EngineSafetyTest, PermissionRequestsAreDenied) {
  server.page("/permisos.html",
              "<title>...</title><script>"
              "const answers = {};"
              "function answer(what, value) {"
              "  answers[what] = value;"
              "  if ('geo' in answers && 'avisos' in answers)"
              "    document.title = 'geo:' + answers.geo + ' avisos:' + answers.avisos;"
              "}"
              "navigator.geolocation.getCurrentPosition(() => answer('geo', 'concedida'),"
              "  e => answer('geo', e.code == e.PERMISSION_DENIED ? 'denegada' : 'error ' + e.code));"
              "Notification.requestPermission().then(p => answer('avisos', p), e => answer('avisos', 'error'));"
              "</script>");
  pane->browser->Navigate2(server.url("/permisos.html"));
  run_main_loop_until([&] { return pane->title().starts_with("geo:"); }, kWait);
  EXPECT_EQ(pane->title(), "geo:denegada avisos:denied");
}

// Every frame that loads reports its address, so a local file that gets shown
// in any frame is seen.
struct FrameReports {
  std::vector<std::string> addresses;
  static void received(WebKitUserContentManager*, JSCValue* value, gpointer data) {
    char* text = jsc_value_to_string(value);
    static_cast<FrameReports*>(data)->addresses.push_back(text);
    g_free(text);
  }
};

TEST_F(EngineSafetyTest, AWebPageCannotReachLocalFiles) {
  server.page("/local.html",
              "<title>...</title><iframe src='file:///etc/hostname'></iframe><script>"
              "fetch('file:///etc/hostname').then(r => r.text()).then(() => 'leído', () => 'bloqueado').then(r => {"
              "  document.title = 'fetch:' + r;"
              "  location.href = 'file:///etc/hostname';"
              "  setTimeout(() => document.title += ' hecho', 0);"
              "});"
              "</script>");
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(pane->view());
  FrameReports reports;
  ASSERT_TRUE(webkit_user_content_manager_register_script_message_handler(content, "marco", nullptr));
  g_signal_connect(content, "script-message-received::marco", G_CALLBACK(&FrameReports::received), &reports);
  WebKitUserScript* report = webkit_user_script_new("window.webkit.messageHandlers.marco.postMessage(location.href)",
                                                    WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, report);
  webkit_user_script_unref(report);

  pane->browser->Navigate2(server.url("/local.html"));
  run_main_loop_until([&] { return pane->title().ends_with(" hecho"); }, kWait);
  EXPECT_EQ(pane->title(), "fetch:bloqueado hecho");
  // A navigation to the file, if let through, would come after the script ran.
  auto went_on = [&] {
    return pane->loading() || pane->landed.size() > 1 ||
           std::any_of(reports.addresses.begin(), reports.addresses.end(),
                       [](const std::string& address) { return address.starts_with("file:"); });
  };
  EXPECT_TRUE(nothing_happens_for(1500, went_on)) << "the pane went on to " << pane->location();
  EXPECT_EQ(pane->location(), server.url("/local.html"));
  EXPECT_EQ(pane->title(), "fetch:bloqueado hecho");
  EXPECT_EQ(pane->landed, std::vector<std::string>{server.url("/local.html")});
  ASSERT_FALSE(reports.addresses.empty()) << "the frames did not report";
  EXPECT_EQ(reports.addresses.front(), server.url("/local.html"));
  for (const auto& address : reports.addresses)
    EXPECT_FALSE(address.starts_with("file:")) << "a frame showed " << address;

  g_signal_handlers_disconnect_by_data(content, &reports);
  webkit_user_content_manager_remove_all_scripts(content);
  webkit_user_content_manager_unregister_script_message_handler(content, "marco", nullptr);
}

std::string contents_of(const std::string& path) {
  char* text = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &text, &size, nullptr)) return "(no file)";
  std::string result(text, size);
  g_free(text);
  return result;
}

// The download folder, emptied.
std::string empty_download_folder() {
  std::string folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  g_mkdir_with_parents(folder.c_str(), 0700);
  for (const auto& name : files_in(folder)) g_remove((folder + "/" + name).c_str());
  return folder;
}

// A file the server gives as an attachment under this name.
LoopbackServer::Headers attachment(const std::string& name) {
  return {{"Content-Disposition", "attachment; filename=\"" + name + "\""}};
}

// The pane shows a page whose one link leads to `href`, with its downloads
// asked about over the page; the page's address.
std::string show_link_page(LoopbackServer& server, EnginePane& pane, DownloadPanels& windows, const std::string& href,
                           const std::string& attributes = "") {
  auto page = "/enlace" + href + ".html";
  server.page(page, whole_page_link(href, attributes));
  pane.browser->set_downloads(windows.over(pane.layer, [] { return true; }));
  pane.browser->Navigate2(server.url(page));
  EXPECT_TRUE(pane.shows("Enlace")) << page;
  return server.url(page);
}

// A real click on the page's link; the download panel that asks, or nullptr.
DownloadPanel* click_for_download(EnginePane& pane) {
  click_in(pane, 1);
  run_main_loop_until([] { return shown_download_panel() != nullptr; }, kWait);
  return shown_download_panel();
}

// Chooses the entry of the pane's context menu with a real right click and a
// real click on it; the download panel that asks, or nullptr.
DownloadPanel* save_from_menu(EnginePane& pane, const std::string& label) {
  auto* menu = right_click(pane);
  EXPECT_TRUE(menu) << "no menu opened";
  auto* entry = menu ? menu_entry_labelled(GTK_WIDGET(menu), label) : nullptr;
  EXPECT_TRUE(entry) << "no entry " << label;
  if (!entry) return nullptr;
  click_with_pointer(*entry);
  run_main_loop_until([] { return shown_download_panel() != nullptr; }, kWait);
  return shown_download_panel();
}

// Answers "Guardar" and waits for the download's end; the window then says how it ended.
void save_and_wait(DownloadPanel& window) {
  ASSERT_TRUE(wait_until_ready(window));
  click(window.Save);
  run_main_loop_until([&] { return window.ended(); }, kWait);
  EXPECT_TRUE(window.ended()) << window.Message.get_text().raw();
}

TEST_F(EngineSafetyTest, ADownloadLandsInTheDownloadsFolderUnderAFreeName) {
  auto folder = empty_download_folder();
  char* outside = g_path_get_dirname(folder.c_str());
  std::string parent = outside;
  g_free(outside);
  DownloadPanels windows;
  auto page = show_link_page(server, *pane, windows, "/secreto");

  for (const char* body : {"primero", "segundo"}) {
    server.page("/secreto", body, "text/plain", attachment("../../secreto.txt"));
    auto* window = click_for_download(*pane);
    ASSERT_NE(window, nullptr) << "no question for the " << body << " download";
    save_and_wait(*window);
    click(window->Close);
  }

  EXPECT_EQ(files_in(folder), (std::set<std::string>{"secreto.txt", "secreto (1).txt"}));
  EXPECT_EQ(contents_of(folder + "/secreto.txt"), "primero") << "the first download was overwritten";
  EXPECT_EQ(contents_of(folder + "/secreto (1).txt"), "segundo");
  EXPECT_FALSE(g_file_test((parent + "/secreto.txt").c_str(), G_FILE_TEST_EXISTS)) << "saved outside the folder";
  // The page that started them stays.
  EXPECT_EQ(pane->location(), page);
}

TEST_F(EngineSafetyTest, NothingIsWrittenBeforeGuardarAndThenTheWholeFile) {
  auto folder = empty_download_folder();
  std::string body;
  for (int i = 0; i < 1200000; ++i) body += static_cast<char>('a' + i % 26);
  server.page("/informe.pdf", body, "application/pdf", attachment("informe.pdf"));
  DownloadPanels windows;
  auto page = show_link_page(server, *pane, windows, "/informe.pdf");

  auto* window = click_for_download(*pane);
  ASSERT_NE(window, nullptr) << "a click on the link asked nothing";
  EXPECT_EQ(window->get_parent(), &pane->layer) << "not asked over the pane's page";
  EXPECT_EQ(window->Message.get_text().raw(), "¿Guardar «informe.pdf» (1,2 MB) de 127.0.0.1?");
  EXPECT_TRUE(nothing_happens_for(500, [&] { return !files_in(folder).empty(); }))
      << "written before the user said Guardar";
  save_and_wait(*window);
  EXPECT_EQ(window->Message.get_text().raw(), "«informe.pdf» guardado en downloads");
  EXPECT_EQ(files_in(folder), std::set<std::string>{"informe.pdf"});
  EXPECT_TRUE(contents_of(folder + "/informe.pdf") == body) << "the file is not whole";
  EXPECT_EQ(pane->location(), page);
}

// Download links as pages make them: to a file the server sends as an
// attachment (above), through the server's redirect, marked for saving rather
// than showing, or opening a new window.
TEST_F(EngineSafetyTest, EveryKindOfClickedDownloadLinkIsAskedAbout) {
  auto folder = empty_download_folder();
  server.page("/informe.pdf", "contenido", "application/pdf", attachment("informe.pdf"));
  server.redirect("/bajar", server.url("/informe.pdf"));
  server.page("/notas.txt", "contenido", "text/plain");
  server.page("/tabla.csv", "contenido", "text/csv", attachment("tabla.csv"));
  struct Link {
    const char* href;
    const char* attributes;
    const char* file;
  };
  for (const auto& link : {Link{"/bajar", "", "informe.pdf"}, Link{"/notas.txt", "download=\"notas.txt\"", "notas.txt"},
                           Link{"/tabla.csv", "target=\"_blank\"", "tabla.csv"}}) {
    SCOPED_TRACE(link.href);
    {
      DownloadPanels windows;
      show_link_page(server, *pane, windows, link.href, link.attributes);
      auto* window = click_for_download(*pane);
      ASSERT_NE(window, nullptr) << "a click on the link asked nothing";
      EXPECT_EQ(window->Message.get_text().raw(), std::string("¿Guardar «") + link.file + "» (9 bytes) de 127.0.0.1?");
      save_and_wait(*window);
      EXPECT_EQ(contents_of(folder + "/" + link.file), "contenido");
    }
  }
}

// Files that servers send as they are, without saying they are to be saved:
// what the engine cannot show is offered like an attachment, once, whether
// the user clicked it, chose the link's menu entry or typed its address.
struct UnshownFile {
  const char* path;
  const char* type;  // empty: the server names none, and the engine sniffs it
};

class FileThePageCannotShow : public EngineSafetyTest, public testing::WithParamInterface<UnshownFile> {
 protected:
  void SetUp() override {
    EngineSafetyTest::SetUp();
    folder = empty_download_folder();
    // Binary, as archives and programs are: the gzip signature, then every byte value.
    body = "\x1f\x8b\x08";
    body.push_back('\0');
    for (int i = 0; i < 70000; ++i) body.push_back(static_cast<char>(i * 7 % 256));
    server.page(GetParam().path, body, GetParam().type);
    page = show_link_page(server, *pane, windows, GetParam().path);
    // Counted on their way to the panels.
    pane->browser->set_downloads([this, show = windows.over(pane->layer, [] { return true; })](
                                     const engine::DownloadOffer& offer, engine::DownloadQuestion::Answers answers) {
      ++offers;
      return show(offer, std::move(answers));
    });
  }

  // Saves what is asked about and checks the file, and that the page stayed.
  void expect_saved_whole(DownloadPanel* window) {
    ASSERT_NE(window, nullptr) << "nothing asked";
    save_and_wait(*window);
    std::string name = std::string(GetParam().path).substr(1);
    EXPECT_TRUE(contents_of(folder + "/" + name) == body) << "not saved whole as " << name;
    EXPECT_EQ(files_in(folder), std::set<std::string>{name});
    EXPECT_EQ(offers, 1) << "offered more than once";
    EXPECT_EQ(pane->location(), page);
    EXPECT_EQ(pane->title(), "Enlace");
    click(window->Close);
  }

  std::string folder;
  std::string body;
  DownloadPanels windows;
  std::string page;
  int offers = 0;
};

TEST_P(FileThePageCannotShow, IsOfferedWhenItsLinkIsClicked) { expect_saved_whole(click_for_download(*pane)); }

TEST_P(FileThePageCannotShow, IsOfferedFromTheLinksMenu) {
  expect_saved_whole(save_from_menu(*pane, "Descargar el archivo enlazado"));
}

TEST_P(FileThePageCannotShow, IsOfferedWhenItsAddressIsTyped) {
  pane->browser->Navigate2(server.url(GetParam().path));
  run_main_loop_until([] { return shown_download_panel() != nullptr; }, kWait);
  expect_saved_whole(shown_download_panel());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, FileThePageCannotShow, testing::Values(
    UnshownFile{"/archivo.tar.gz", "application/gzip"},
    UnshownFile{"/archivo.zip", "application/zip"},
    UnshownFile{"/datos.bin", "application/octet-stream"},
    UnshownFile{"/raro.xyz", "application/x-norvex-desconocido"},
    UnshownFile{"/sintipo", ""}),
    [](const testing::TestParamInfo<UnshownFile>& info) {
      std::string name;
      for (char c : std::string(info.param.path)) if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });
// clang-format on

// The image menu's "Guardar la imagen" asks like a clicked link, and saves the image whole.
TEST_F(EngineSafetyTest, AnImageIsSavedFromItsMenu) {
  auto folder = empty_download_folder();
  const std::string image =
      "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='400'><rect width='600' height='400' "
      "fill='teal'/></svg>";
  server.page("/foto.svg", image, "image/svg+xml");
  server.page("/foto.html", "<title>Foto</title><img src='/foto.svg' style='position:fixed;left:0;top:0;width:100%'>");
  DownloadPanels windows;
  pane->browser->set_downloads(windows.over(pane->layer, [] { return true; }));
  pane->browser->Navigate2(server.url("/foto.html"));
  ASSERT_TRUE(pane->shows("Foto"));
  run_main_loop_until([&] { return pane->script("document.images[0].naturalWidth > 0") == "true"; }, kWait);

  auto* window = save_from_menu(*pane, "Guardar la imagen");
  ASSERT_NE(window, nullptr) << "nothing asked";
  save_and_wait(*window);
  EXPECT_EQ(contents_of(folder + "/foto.svg"), image);
  EXPECT_EQ(pane->location(), server.url("/foto.html"));
  click(window->Close);
}

// A second of silence as WAV, which a video element plays as it plays a film.
std::string silent_wav() {
  std::string wav;
  auto put = [&](uint32_t n, int bytes) {
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>(n >> (8 * i) & 0xff));
  };
  const uint32_t samples = 8000;  // a second, at 8 kHz in 8 bits, mono
  wav += "RIFF";
  put(36 + samples, 4);
  wav += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(samples, 4), put(samples, 4), put(1, 2), put(8, 2);
  wav += "data";
  put(samples, 4);
  return wav + std::string(samples, '\x80');
}

// The video menu's "Descargar el vídeo" asks like a clicked link, and saves the video whole.
TEST_F(EngineSafetyTest, AVideoIsSavedFromItsMenu) {
  auto folder = empty_download_folder();
  const std::string video = silent_wav();
  server.page("/pelicula.wav", video, "audio/wav");
  server.page("/pelicula.html",
              "<title>Película</title><video src='/pelicula.wav' controls "
              "style='position:fixed;left:0;top:0;width:100%;height:100%'></video>");
  DownloadPanels windows;
  pane->browser->set_downloads(windows.over(pane->layer, [] { return true; }));
  pane->browser->Navigate2(server.url("/pelicula.html"));
  ASSERT_TRUE(pane->shows("Película"));
  // Until the engine knows the video, which it offers to save only then.
  const char* known = "document.querySelector('video').readyState >= HTMLMediaElement.HAVE_METADATA";
  run_main_loop_until([&] { return pane->script(known) == "true"; }, kWait);
  ASSERT_EQ(pane->script(known), "true") << "the video did not load";

  auto* window = save_from_menu(*pane, "Descargar el vídeo");
  ASSERT_NE(window, nullptr) << "nothing asked";
  EXPECT_EQ(window->get_parent(), &pane->layer) << "not asked over the pane's page";
  EXPECT_EQ(window->Message.get_text().raw(), "¿Guardar «pelicula.wav» (8,0 KB) de 127.0.0.1?");
  save_and_wait(*window);
  EXPECT_TRUE(contents_of(folder + "/pelicula.wav") == video) << "not saved whole";
  EXPECT_EQ(files_in(folder), std::set<std::string>{"pelicula.wav"});
  EXPECT_EQ(pane->location(), server.url("/pelicula.html"));
  click(window->Close);
}

// A server's error page in place of the file is not saved as the file: the
// user is told so, with nothing to answer but "Cerrar".
struct ErrorInPlaceOfFile {
  const char* what;
  int status;
  bool from_menu;  // the link's "Descargar el archivo enlazado", or a click on it
};

TEST_F(EngineSafetyTest, AServersErrorInPlaceOfTheFileIsToldAndNothingSaved) {
  const ErrorInPlaceOfFile kCases[] = {
      {"a missing file, from the link's menu", 404, true},
      {"a forbidden attachment, clicked", 403, false},
      {"a server failing, clicked", 500, false},
  };
  auto folder = empty_download_folder();
  DownloadPanels windows;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = "/informe-" + std::to_string(c.status) + ".pdf";
    server.failing(path, c.status, "<title>Error</title><p>No está.</p>", attachment("informe.pdf"));
    show_link_page(server, *pane, windows, path);
    auto* window = c.from_menu ? save_from_menu(*pane, "Descargar el archivo enlazado") : click_for_download(*pane);
    ASSERT_NE(window, nullptr) << "the user was told nothing";
    run_main_loop_until([&] { return window->ended(); }, kWait);
    EXPECT_TRUE(window->ended()) << window->Message.get_text().raw();
    EXPECT_EQ(window->Message.get_text().raw(),
              "No se pudo guardar «informe.pdf»: el servidor respondió con un error en lugar del archivo");
    EXPECT_FALSE(window->Save.get_visible()) << "offered to save the error";
    EXPECT_FALSE(window->Open.get_visible());
    EXPECT_TRUE(window->Close.get_visible());
    EXPECT_EQ(files_in(folder), std::set<std::string>{}) << "the error page was saved";
    EXPECT_FALSE(pane->layer.asking()) << "the page is held up by what asks nothing";
    click(window->Close);
    run_main_loop_until([] { return shown_download_panel() == nullptr; }, kWait);
    ASSERT_EQ(shown_download_panel(), nullptr) << "\"Cerrar\" left it";
  }
  EXPECT_EQ(files_in(folder), std::set<std::string>{});
}

TEST_F(EngineSafetyTest, CancelarWritesNothing) {
  auto folder = empty_download_folder();
  server.page("/informe.pdf", std::string(300000, 'x'), "application/pdf", attachment("informe.pdf"));
  DownloadPanels windows;
  show_link_page(server, *pane, windows, "/informe.pdf");
  DownloadWatch downloads(*pane->browser);

  auto* window = click_for_download(*pane);
  ASSERT_NE(window, nullptr) << "a click on the link asked nothing";
  click(window->Cancel);
  EXPECT_EQ(shown_download_panel(), nullptr);
  // Until the engine has let the download go, whatever it was to write.
  run_main_loop_until(
      [&] { return downloads.ended() > 0 || shown_download_panel() != nullptr || !files_in(folder).empty(); }, kWait);
  EXPECT_EQ(downloads.ended(), 1) << "the download did not end";
  EXPECT_EQ(files_in(folder), std::set<std::string>{});
  EXPECT_EQ(shown_download_panel(), nullptr) << "a refused download came back";
  EXPECT_EQ(pane->title(), "Enlace");
}

// Pages that start downloads without the user's click: on load, from a
// hidden frame, by a timer, or by clicking a link of their own.
TEST_F(EngineSafetyTest, ADownloadNoClickStartedAsksNothingAndWritesNothing) {
  auto folder = empty_download_folder();
  server.page("/informe.pdf", "contenido", "application/pdf", attachment("informe.pdf"));
  server.page("/datos.bin", "contenido", "application/octet-stream");
  DownloadPanels windows;
  pane->browser->set_downloads(windows.over(pane->layer, [] { return true; }));
  DownloadWatch downloads(*pane->browser);
  const std::vector<std::string> pages = {
      "<iframe style=\"display:none\" src=\"/informe.pdf\"></iframe>",
      "<script>location.href = '/informe.pdf';</script>",
      "<script>location.href = '/datos.bin';</script>",
      "<script>setTimeout(() => { location.href = '/informe.pdf'; }, 300);</script>",
      "<script>const a = document.createElement('a'); a.href = '/informe.pdf'; a.download = 'informe.pdf';"
      "document.body.append(a); a.click();</script>",
  };
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    auto path = "/sola" + std::to_string(i) + ".html";
    server.page(path, "<title>Sola</title><body>" + pages[i]);
    auto asked = [&] { return server.hits("/informe.pdf") + server.hits("/datos.bin"); };
    int asked_before = asked();
    int ended_before = downloads.ended();
    pane->browser->Navigate2(server.url(path));
    run_main_loop_until([&] { return asked() > asked_before; }, kWait);
    ASSERT_GT(asked(), asked_before) << "the page did not ask for the file";
    // Until the engine has let the refused download go, or the user is asked.
    run_main_loop_until([&] { return downloads.ended() > ended_before || shown_download_panel() != nullptr; }, kWait);
    EXPECT_GT(downloads.ended(), ended_before) << "the download did not end";
    EXPECT_EQ(shown_download_panel(), nullptr) << "asked the user";
    EXPECT_EQ(files_in(folder), std::set<std::string>{}) << "wrote a file";
  }
}

TEST_F(EngineSafetyTest, ADownloadCutOffMidwayIsToldInSpanish) {
  empty_download_folder();
  server.cut_off("/corte.bin", std::string(64000, 'x'), 1000000, "application/octet-stream", attachment("corte.bin"));
  DownloadPanels windows;
  show_link_page(server, *pane, windows, "/corte.bin");

  auto* window = click_for_download(*pane);
  ASSERT_NE(window, nullptr) << "a click on the link asked nothing";
  EXPECT_EQ(window->Message.get_text().raw(), "¿Guardar «corte.bin» (1,0 MB) de 127.0.0.1?");
  save_and_wait(*window);
  EXPECT_EQ(window->Message.get_text().raw(), "No se pudo guardar «corte.bin»: se cortó la conexión");
  EXPECT_TRUE(window->Close.get_visible());
}

// The engine writes a download under a name 11 bytes longer than the file's
// until it is done: a page's long name must leave room for that.
TEST_F(EngineSafetyTest, ADownloadWithANameAtTheFileSystemsLimitIsSaved) {
  auto folder = empty_download_folder();
  const std::string suggested = std::string(246, 'a') + ".txt";
  server.page("/largo", "contenido", "text/plain", attachment(suggested));
  DownloadPanels windows;
  show_link_page(server, *pane, windows, "/largo");
  auto* window = click_for_download(*pane);
  ASSERT_NE(window, nullptr) << "a click on the link asked nothing";
  save_and_wait(*window);

  EXPECT_TRUE(window->Message.get_text().raw().ends_with("» guardado en downloads"))
      << window->Message.get_text().raw();
  auto saved = files_in(folder);
  ASSERT_EQ(saved.size(), 1u);
  const auto& name = *saved.begin();
  EXPECT_TRUE(name.starts_with("aaaa") && name.ends_with(".txt")) << name;
  EXPECT_EQ(contents_of(folder + "/" + name), "contenido");
}

// Without a window to ask in, nothing is sent to the site, and its own page
// for a refused login shows.
TEST_F(EngineSafetyTest, ASiteAskingForALoginWithNobodyToAskShowsItsRefusal) {
  server.login_page("/privado.html", "<title>Privado</title>", "Zona de pruebas", "ana", "secreta");
  pane->browser->Navigate2(server.url("/privado.html"));
  ASSERT_TRUE(pane->shows(LoopbackServer::kRefusedTitle)) << pane->title();
  EXPECT_EQ(pane->location(), server.url("/privado.html"));
  EXPECT_EQ(server.request_header("/privado.html", "Authorization"), "");
  EXPECT_EQ(shown_login_panel(), nullptr);
}

// Whether the engine shows its own login dialog inside the page's widget.
bool engine_dialog_in(GtkWidget* widget) {
  if (std::string_view(G_OBJECT_TYPE_NAME(widget)) == "WebKitAuthenticationDialog") return true;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
    if (engine_dialog_in(child)) return true;
  return false;
}

// A proxy's login has no window to ask in: the load goes no further.
TEST_F(EngineSafetyTest, AProxyAskingForALoginIsRefusedOnAPageThatSaysSo) {
  LoopbackProxy proxy;
  proxy.ask_for_login();
  use_proxy(*pane, proxy);
  pane->browser->set_logins(LoginPanel::over(pane->layer, [] { return true; }));
  pane->browser->Navigate2(server.url("/a.html"));
  // The pane says why, at the address asked for.
  EXPECT_TRUE(pane->shows("Inicio de sesión no admitido")) << pane->title();
  EXPECT_EQ(pane->browser->LocationURL().raw(), server.url("/a.html"));
  EXPECT_TRUE(nothing_happens_for(
      500, [&] { return pane->loading() || shown_login_panel() || engine_dialog_in(GTK_WIDGET(pane->view())); }));
  EXPECT_FALSE(pane->loading());
  EXPECT_EQ(shown_login_panel(), nullptr);
  EXPECT_FALSE(engine_dialog_in(GTK_WIDGET(pane->view()))) << "the engine asked for the proxy's login itself";
  EXPECT_NE(pane->title(), LoopbackServer::kRefusedTitle) << "the proxy's page was shown";
  EXPECT_EQ(server.hits("/a.html"), 0);
}

TEST_F(EngineSafetyTest, TheWebProcessRunsInASandbox) {
  pane->browser->Navigate2(server.url("/a.html"));
  ASSERT_TRUE(pane->shows("A"));
  auto all = processes();
  int ours = 0;
  for (const auto& [pid, process] : all) {
    if (process.program != "WebKitWebProcess") continue;
    bool sandboxed = false;
    int up = process.parent;
    for (; up > 1 && up != getpid() && all.count(up); up = all[up].parent) sandboxed |= all[up].program == "bwrap";
    if (up != getpid()) continue;
    ++ours;
    EXPECT_TRUE(sandboxed) << "web process " << pid << " runs outside bwrap";
  }
  EXPECT_GT(ours, 0) << "no web process found under this process";
}

// --- The session outlives the engine ----------------------------------------------

// Cookies and site storage are the user's alone, also in folders that an
// earlier run made open to others.
TEST(EngineSession, TheSitesDataIsForTheUserAlone) {
  const std::string data = std::string(g_get_user_data_dir()) + "/norvex-explorer";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/norvex-explorer";
  g_mkdir_with_parents(data.c_str(), 0755);
  g_chmod(data.c_str(), 0755);
  LoopbackServer server;
  server.page("/pone.html", "<title>Pone</title><script>localStorage.setItem('a', 'b')</script>",
              "text/html; charset=utf-8", {{"Set-Cookie", "sabor=fresa; Max-Age=3600; Path=/"}});
  engine::WebKitEngine engine;
  EnginePane pane(engine);
  pane.browser->Navigate2(server.url("/pone.html"));
  ASSERT_TRUE(pane.shows("Pone"));
  for (const auto& folder : {data, cache}) {
    GStatBuf info;
    ASSERT_EQ(g_stat(folder.c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

TEST(EngineSession, ACookieSetThroughOneEngineIsSentByTheNext) {
  LoopbackServer server;
  auto flavour = "chocolate" + std::to_string(g_random_int());
  server.page("/pone.html", "<title>Pone</title>", "text/html; charset=utf-8",
              {{"Set-Cookie", "sabor=" + flavour + "; Max-Age=3600; Path=/"}});
  server.page("/mira.html", "<title>Mira</title>");
  {
    engine::WebKitEngine first;
    EnginePane pane(first);
    pane.browser->Navigate2(server.url("/pone.html"));
    ASSERT_TRUE(pane.shows("Pone"));
  }
  engine::WebKitEngine second;
  EnginePane pane(second);
  pane.browser->Navigate2(server.url("/mira.html"));
  ASSERT_TRUE(pane.shows("Mira"));
  EXPECT_NE(server.request_header("/mira.html", "Cookie").find("sabor=" + flavour), std::string::npos)
      << "sent: " << server.request_header("/mira.html", "Cookie");
}

// A name and password given to a site last only as long as the engine that
// took them: none goes to a store, and the next run asks again.
TEST(EngineSession, ALoginIsAskedForAgainByTheNextEngine) {
  LoopbackServer server;
  server.login_page("/privado.html", "<title>Privado</title>", "Zona de pruebas", "ana", "secreta");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    engine::WebKitEngine engine;
    EnginePane pane(engine);
    EXPECT_FALSE(webkit_network_session_get_persistent_credential_storage_enabled(
        webkit_web_view_get_network_session(pane.view())));
    pane.browser->set_logins(LoginPanel::over(pane.layer, [] { return true; }));
    pane.browser->Navigate2(server.url("/privado.html"));
    run_main_loop_until([] { return shown_login_panel() != nullptr; }, kWait);
    auto* dialog = shown_login_panel();
    ASSERT_NE(dialog, nullptr) << "the site's login was not asked for";
    dialog->User.set_text("ana");
    dialog->Password.set_text("secreta");
    ASSERT_TRUE(wait_until_ready(*dialog));
    click(dialog->Enter);
    ASSERT_TRUE(pane.shows("Privado")) << pane.title();
    EXPECT_FALSE(engine_dialog_in(GTK_WIDGET(pane.view()))) << "the engine asked as well";
  }
  EXPECT_EQ(server.hits("/privado.html"), 4) << "each run first asks without the login";
}

}  // namespace
