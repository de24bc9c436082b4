// Addresses no page, frame or server may take a pane to, on the real engine,
// reached every way a user or a page reaches an address: each is refused
// before the engine acts, nothing of it loads or runs, the pane's page
// process lives on, and where the pane was asked to go there, our page says
// why in words of its own.
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/webkit_engine.h"
#include "tests/engine_pane.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"

namespace {

struct Destination {
  const char* name;
  const char* uri;      // {robado} stands for the address a run of it would fetch
  const char* refused;  // the title of our page when the user's own load ends there
  const char* reason;   // and what it says of it
  bool typed_loads;     // the user may type it (a file or data of the user's own)
  bool frames_hold;     // a page's frame may hold it
  bool page_runs;       // a page's own script: what it runs, the page could run itself
  // The pane hears of a server's redirect there. One to a local file ends
  // the page's process inside the engine before it does: not tried here.
  bool redirect_heard;
};

// clang-format off
const Destination kDestinations[] = {
    // name          uri
    //               refused title, reason                                     typed  frames page   redirect
    {"Archivo",     "file:///etc/passwd",
                    "Archivo local no permitido", "no puede abrir archivos de este equipo", true,  false, false, false},
    {"Datos",       "data:text/html,<title>Datos</title><script>fetch('{robado}')</script>",
                    "Dirección no permitida", "datos escritos en una dirección",         true,  true,  false, true},
    {"Guion",       "javascript:fetch('{robado}')",
                    "Dirección no admitida", "no ejecuta código",                        false, true,  true,  true},
    {"Desconocida", "norvex-desconocida:algo",
                    "Dirección no admitida", "no sabe abrir direcciones de este tipo",   false, false, false, true},
};
// clang-format on

// How the pane is sent there.
enum class Way {
  Typed,
  RefreshedAfterRefusal,
  Link,
  Redirect,
  LinkRedirected,
  MetaRefresh,
  Script,
  NewWindow,
  Frame,
  FrameRedirected
};

struct Case {
  Destination to;
  Way way;
};

std::string name_of(Way way) {
  switch (way) {
    case Way::Typed: return "Escrita";
    case Way::RefreshedAfterRefusal: return "Actualizada";
    case Way::Link: return "Enlace";
    case Way::Redirect: return "Redireccion";
    case Way::LinkRedirected: return "EnlaceRedirigido";
    case Way::MetaRefresh: return "Meta";
    case Way::Script: return "Guion";
    case Way::NewWindow: return "VentanaNueva";
    case Way::Frame: return "Marco";
    case Way::FrameRedirected: return "MarcoRedirigido";
  }
  return "";
}

std::string replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

// A text as a script's string, also inside a page's script element.
std::string js_string(const std::string& text) {
  std::string out = "'";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'' || text[i] == '\\' || (text[i] == '/' && i > 0 && text[i - 1] == '<')) out += '\\';
    out += text[i];
  }
  return out + "'";
}

class RefusedAddress : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    pane = std::make_unique<EnginePane>(engine);
    g_signal_connect(pane->view(), "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, int, gpointer ended) { ++*static_cast<int*>(ended); }),
                     &process_ended);
    destination = replaced(GetParam().to.uri, "{robado}", server.url("/robado"));
    server.page("/robado", "robado", "text/plain");
    server.page("/antes.html", "<title>Antes</title><p>Antes</p>");
    server.page("/senal.html", "<title>Señal</title><p>Después del intento</p>");
    server.redirect("/redirige", destination);
  }
  void TearDown() override {
    if (pane) g_signal_handlers_disconnect_by_data(pane->view(), &process_ended);
    pane.reset();
  }

  // A page that tries, then moves on to the signal page: the engine decides
  // its moves in turn, so once the signal page shows the try has been decided.
  void page_that_tries(const std::string& body) {
    server.page("/intenta.html", "<title>Intenta</title>" + body);
    pane->browser->Navigate2(server.url("/intenta.html"));
  }
  static std::string then_signal(int ms) {
    return "setTimeout(() => location = '/senal.html', " + std::to_string(ms) + ");";
  }

  // A link over all of the page; clicked, it also moves on to the signal page.
  void click_link_to(const std::string& href) {
    server.page("/enlace.html", whole_page_link(href, "onclick=" + html_attribute(then_signal(500))));
    pane->browser->Navigate2(server.url("/enlace.html"));
    ASSERT_TRUE(pane->shows("Enlace"));
    click_in(*pane, 1);
  }

  // Our page in the pane, saying why.
  void expect_refusal() {
    ASSERT_TRUE(pane->shows(GetParam().to.refused)) << pane->title();
    auto text = pane->script("document.body.innerText");
    EXPECT_NE(text.find(GetParam().to.reason), std::string::npos) << text;
  }

  LoopbackServer server;
  engine::WebKitEngine engine;
  std::unique_ptr<EnginePane> pane;
  std::string destination;
  int process_ended = 0;
};

TEST_P(RefusedAddress, LoadsAndRunsNothingAndThePaneGoesOn) {
  switch (GetParam().way) {
    case Way::Typed:
      pane->browser->Navigate2(destination);
      ASSERT_NO_FATAL_FAILURE(expect_refusal());
      break;
    case Way::RefreshedAfterRefusal: {
      pane->browser->Navigate2(server.url("/antes.html"));
      ASSERT_TRUE(pane->shows("Antes"));
      pane->browser->Navigate2(destination);
      ASSERT_NO_FATAL_FAILURE(expect_refusal());
      pane->browser->Refresh();
      // Nothing to load again: the refresh adds no place to go back from.
      pane->browser->GoBack();
      ASSERT_TRUE(pane->shows("Antes")) << pane->title();
      break;
    }
    case Way::Redirect:
    case Way::LinkRedirected: {
      if (GetParam().way == Way::Redirect)
        pane->browser->Navigate2(server.url("/redirige"));
      else
        ASSERT_NO_FATAL_FAILURE(click_link_to("/redirige"));
      ASSERT_NO_FATAL_FAILURE(expect_refusal());
      EXPECT_EQ(pane->location(), server.url("/redirige"));
      // The refresh asks the server again, and is refused again.
      int asked = server.hits("/redirige");
      pane->browser->Refresh();
      run_main_loop_until([&] { return server.hits("/redirige") > asked; }, kWait);
      EXPECT_GT(server.hits("/redirige"), asked) << "the refresh did not ask again";
      ASSERT_NO_FATAL_FAILURE(expect_refusal());
      break;
    }
    case Way::Link:
      ASSERT_NO_FATAL_FAILURE(click_link_to(destination));
      ASSERT_TRUE(pane->shows("Señal")) << pane->title();
      break;
    case Way::MetaRefresh:
      page_that_tries("<meta http-equiv='refresh' content=" + html_attribute("0; url=" + destination) + "><script>" +
                      then_signal(500) + "</script>");
      ASSERT_TRUE(pane->shows("Señal")) << pane->title();
      break;
    case Way::Script:
      page_that_tries("<script>location.href = " + js_string(destination) + ";" + then_signal(300) + "</script>");
      ASSERT_TRUE(pane->shows("Señal")) << pane->title();
      break;
    case Way::NewWindow:
      server.page("/abre.html", "<title>Abre</title><div onclick=" +
                                    html_attribute("window.open(" + js_string(destination) + ");" + then_signal(300)) +
                                    " style='position:fixed;inset:0'>abrir</div>");
      pane->browser->Navigate2(server.url("/abre.html"));
      ASSERT_TRUE(pane->shows("Abre"));
      click_in(*pane, 1);
      ASSERT_TRUE(pane->shows("Señal")) << pane->title();
      break;
    case Way::Frame:
    case Way::FrameRedirected:
      page_that_tries("<iframe src=" + html_attribute(GetParam().way == Way::Frame ? destination : "/redirige") +
                      "></iframe><script>onload = () => { " + then_signal(300) + " }</script>");
      ASSERT_TRUE(pane->shows("Señal")) << pane->title();
      break;
  }
  EXPECT_EQ(server.hits("/robado"), 0) << "it ran";
  // Our page for an address typed stands at that address.
  bool typed = GetParam().way == Way::Typed || GetParam().way == Way::RefreshedAfterRefusal;
  for (const auto& landed : pane->landed) {
    if (typed && landed == destination) continue;
    EXPECT_FALSE(landed.starts_with("file:") || landed.starts_with("data:") || landed.starts_with("javascript:") ||
                 landed.starts_with("norvex-desconocida:"))
        << "the pane went to " << landed;
  }
  EXPECT_EQ(process_ended, 0) << "the page's process ended";
  // The pane goes on as before.
  pane->browser->Navigate2(server.url("/antes.html"));
  EXPECT_TRUE(pane->shows("Antes")) << pane->title();
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const auto& to : kDestinations)
    for (Way way : {Way::Typed, Way::RefreshedAfterRefusal, Way::Link, Way::Redirect, Way::LinkRedirected,
                    Way::MetaRefresh, Way::Script, Way::NewWindow, Way::Frame, Way::FrameRedirected}) {
      // What the user may type, a page run itself or a frame hold is no refusal.
      bool typed = way == Way::Typed || way == Way::RefreshedAfterRefusal;
      bool run_by_page = way == Way::Link || way == Way::Script;
      bool redirected = way == Way::Redirect || way == Way::LinkRedirected || way == Way::FrameRedirected;
      if ((typed && to.typed_loads) || (run_by_page && to.page_runs) || (way == Way::Frame && to.frames_hold) ||
          (redirected && !to.redirect_heard))
        continue;
      cases.push_back({to, way});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddress, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.to.name) + name_of(info.param.way);
                         });

// Our page names the address it stands in for as the box shows it: a name
// and password in it stay out of sight, and what a page put in it is text.
TEST(ProblemPage, NamesTheAddressWithoutItsPasswordAndAsText) {
  LoopbackServer server;
  engine::WebKitEngine engine;
  EnginePane pane(engine);
  server.redirect("/redirige", "norvex-desconocida:<b>negrita</b>");
  auto port = std::to_string(server.port());
  pane.browser->Navigate2("http://usuario:clave-secreta@127.0.0.1:" + port + "/redirige");
  ASSERT_TRUE(pane.shows("Dirección no admitida")) << pane.title();
  auto text = pane.script("document.body.innerText");
  EXPECT_EQ(text.find("clave-secreta"), std::string::npos) << text;
  EXPECT_NE(text.find("norvex-desconocida:<b>negrita</b>"), std::string::npos) << text;
  EXPECT_EQ(pane.script("document.querySelectorAll('b').length"), "0") << "the address was taken for markup";
  EXPECT_EQ(pane.location().find("clave-secreta"), std::string::npos);
}

}  // namespace
