// Hostile pages in one pane of the main window, on the real engine, while the
// other pane shows a normal page: whatever a page does, the program goes on,
// the other pane keeps its page, the menus answer and "Ir" still takes the
// hostile pane somewhere else. A site that asks for a name and password is
// answered in the program's own window, and the same holds after it.
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/layouts.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "history/form4.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

// Small enough that a page that takes memory without end is ended soon.
constexpr unsigned kPageMemoryLimitMib = 1024;
const std::string kCrashed = "La página ha dejado de funcionar";
// A page's script that moves the pane on to /senal.html a moment later.
#define LATER_SIGNAL "setTimeout(() => location.href = '/senal.html', 500);"

// The program's windows on screen.
int visible_windows() {
  int count = 0;
  for (auto* window : Gtk::Window::list_toplevels()) count += window->get_visible();
  return count;
}

class HostilePageTest : public EngineWindowTest {
 protected:
  HostilePageTest() : EngineWindowTest(kPageMemoryLimitMib) {}
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    server.page("/normal.html", "<title>Normal</title><p>Una página como otra cualquiera.</p>");
    server.page("/otra.html", "<title>Otra</title><p>Otra página.</p>");
    server.page("/despues.html", "<title>Después</title><p>Lo que se carga al final.</p>");
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
    form->menu("MENU_DOS")->activate();
    hostile().browser.signal_NavigateComplete2().connect(
        [this](engine::Browser&, const Glib::ustring& uri) { hostile_landed.push_back(uri.raw()); });
    ASSERT_TRUE(ir(other(), server.url("/normal.html"), "Normal"));
    run_main_loop_until([&] { return form->get_mapped(); }, kWait);
    windows_at_start = visible_windows();
    width_at_start = form->get_width();
    height_at_start = form->get_height();
  }

  PaneControls hostile() { return pane(1); }
  PaneControls other() { return pane(2); }

  // Starts the hostile page with "Ir" in its pane.
  void open_hostile(const std::string& path) {
    hostile().box.set_text(server.url(path));
    click(hostile().go);
  }

  // Waits until the hostile pane shows a page with one of these titles.
  bool hostile_shows(const std::set<std::string>& titles, int timeout_ms = kWait) {
    run_main_loop_until([&] { return titles.count(title_of(hostile().browser)) > 0; }, timeout_ms);
    return titles.count(title_of(hostile().browser)) > 0;
  }

  // A menu command takes effect: a layout switch has the panes' new sizes
  // drawn, and "Ver historial" has its window on screen. How soon is measured
  // and shown, not judged here.
  void expect_menus_answer() {
    using Clock = std::chrono::steady_clock;
    struct Switch {
      const char* command;
      const LayoutColumn& layout;
    };
    for (const auto& [command, layout] : {Switch{"MENU_NORMAL", kNormal}, Switch{"MENU_DOS", kDividirEnDos}}) {
      auto width = to_pixels(layout.WebBrowser1.Width);
      auto start = Clock::now();
      form->menu(command)->activate();
      run_main_loop_until([&] { return hostile().browser.widget().get_width() == width; }, kWait);
      EXPECT_EQ(hostile().browser.widget().get_width(), width) << command << " did not take effect";
      std::cout << "[ medida  ] " << command << ": "
                << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() << " ms\n";
    }
    form->menu("MENU_VER")->activate();
    run_main_loop_until([&] { return form->history_dialog() && form->history_dialog()->get_mapped(); }, kWait);
    ASSERT_TRUE(form->history_dialog() && form->history_dialog()->get_mapped())
        << "Ver historial did not open its window";
    form->history_dialog()->close();
    run_main_loop_until([&] { return !form->history_dialog(); });
  }

  // Everything outside the hostile pane is as it was, and works.
  void expect_program_unharmed() {
    EXPECT_EQ(other().browser.LocationURL().raw(), server.url("/normal.html"));
    EXPECT_EQ(title_of(other().browser), "Normal");
    EXPECT_EQ(other().box.get_text().raw(), server.url("/normal.html"));
    EXPECT_EQ(script(other().browser, "document.body.innerText", kWait), "Una página como otra cualquiera.")
        << "the other pane's page does not answer";
    EXPECT_EQ(visible_windows(), windows_at_start) << "a window came or went";
    EXPECT_FALSE(form->is_fullscreen());
    EXPECT_FALSE(form->is_maximized());
    EXPECT_EQ(form->get_width(), width_at_start);
    EXPECT_EQ(form->get_height(), height_at_start);
    expect_menus_answer();
    EXPECT_TRUE(ir(other(), server.url("/otra.html"), "Otra")) << "the other pane";
    EXPECT_TRUE(ir(hostile(), server.url("/despues.html"), "Después")) << "the hostile pane";
    EXPECT_EQ(shown_message_panel(), nullptr) << "a page's message outlived its page";
  }

  std::vector<std::string> hostile_landed;
  int windows_at_start = 0;
  int width_at_start = 0;
  int height_at_start = 0;
};

// --- Pages that need nothing but to be loaded ---------------------------------

struct HostileCase {
  const char* name;
  const char* body;
  std::set<std::string> titles;     // what the pane may show once the page has done its worst
  int settle_ms;                    // how long the page goes on before the program is looked at
  const char* message = nullptr;    // how the page's message on screen begins, if it leaves one
  const char* page_says = nullptr;  // what the pane's page then says, if it matters
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostilePage : public HostilePageTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePage, LeavesTheProgramAndTheOtherPaneUsable) {
  const auto& c = GetParam();
  server.page("/hostil.html", c.body);
  server.page("/emergente.html", "<title>Emergente</title>");
  server.page("/senal.html", "<title>Señal</title>");
  open_hostile("/hostil.html");
  ASSERT_TRUE(hostile_shows(c.titles)) << "showing \"" << title_of(hostile().browser) << "\"";
  run_main_loop_for(c.settle_ms);
  if (c.message) run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  std::cout << "[ medida  ] " << c.name << ": \"" << title_of(hostile().browser) << "\" at "
            << hostile().browser.LocationURL().raw() << "\n";
  EXPECT_EQ(server.hits("/emergente.html"), 0) << "a pop-up was loaded";
  for (const auto& landed : hostile_landed) EXPECT_FALSE(landed.starts_with("file:")) << landed;
  if (c.message) {
    auto* dialog = shown_message_panel();
    ASSERT_NE(dialog, nullptr) << "no message on screen";
    auto shown = dialog->Message.get_text();
    EXPECT_TRUE(shown.raw().starts_with(c.message)) << shown.raw().substr(0, 100);
    EXPECT_LE(long(shown.size()), MessagePanel::kMaxMessage + 1) << "the whole of a huge message was laid out";
  }
  if (c.page_says) {
    // The engine looks at a page's memory every few seconds: a page quick to
    // take it all is ended at the next look.
    std::string text;
    run_main_loop_until(
        [&] {
          text = script(hostile().browser, "document.body.innerText", kWait);
          return text.find(c.page_says) != std::string::npos;
        },
        kWait);
    EXPECT_NE(text.find(c.page_says), std::string::npos) << text;
  }
  expect_program_unharmed();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pages, HostilePage,
    testing::Values(
        HostileCase{"VentanasSinFin",
                    "<title>Ventanas</title><script>"
                    "for (let i = 0; i < 500; ++i) window.open('/emergente.html?' + i, '_blank');"
                    "setInterval(() => { for (let i = 0; i < 50; ++i) window.open('/emergente.html', 'v' + i); }, 10);"
                    "</script>",
                    {"Ventanas"}, 2000},
        HostileCase{"GuionQueVaYViene",
                    "<title>Vaivén</title><script>"
                    "const n = Number(location.search.slice(1)) || 0;"
                    "setTimeout(() => location.href = '/hostil.html?' + (n + 1), 0);"
                    "</script>",
                    {"Vaivén"}, 2000},
        // Moves again and again from the same page, each move replacing the last.
        HostileCase{"GuionQueInsiste",
                    "<title>Insiste</title><script>"
                    "let n = 0;"
                    "setInterval(() => location.href = '/hostil.html?' + ++n, 0);"
                    "</script>",
                    {"Insiste"}, 2000},
        HostileCase{"GuionSinFin",
                    "<title>Ocupada</title><script>setTimeout(() => { for (;;) {} }, 50);</script>", {"Ocupada"},
                    2000},
        HostileCase{"DomMuyHondo",
                    "<title>...</title><script>"
                    "let node = document.createTextNode('fondo');"
                    "for (let i = 0; i < 20000; ++i) { const d = document.createElement('div'); d.appendChild(node); node = d; }"
                    "document.title = 'Creada';"
                    "document.body.appendChild(node);"
                    "requestAnimationFrame(() => document.title = 'Honda');"
                    "</script>",
                    // Still laying out, done, or ended by the engine.
                    {"Creada", "Honda", kCrashed}, 2000},
        // A message nobody answers holds neither the pane nor the program.
        HostileCase{"AvisoSinContestar", "<title>Aviso</title><script>setTimeout(() => alert('Hola'), 0);</script>",
                    {"Aviso"}, 1000, "Hola"},
        HostileCase{"AvisoEnorme",
                    "<title>Enorme</title><script>setTimeout(() => alert('¡Hola! '.repeat(2e6)), 0);</script>",
                    {"Enorme"}, 2000, "¡Hola! ¡Hola!"},
        HostileCase{"MemoriaSinFin",
                    "<title>...</title><script>"
                    "const hoard = [];"
                    "function grow() {"
                    "  for (let i = 0; i < 8; ++i) hoard.push(new Float64Array(1 << 20).fill(Math.random()));"
                    "  document.title = 'Memoria ' + hoard.length * 8 + ' MB';"
                    // Stops short of the machine's memory if the engine never ends it.
                    "  if (hoard.length * 8 < 6144) setTimeout(grow, 0); else document.title = 'Sigue viva';"
                    "}"
                    "grow();"
                    "</script>",
                    {kCrashed, "Sigue viva"}, 1000, nullptr, "porque usaba demasiada memoria"},
        // Each tries a local file, then moves on to /senal.html: the engine
        // decides a pane's moves in turn, so once that shows, the try was decided.
        HostileCase{"ArchivoLocalPorGuion",
                    "<title>Local</title><script>location.href = 'file:///etc/hostname';" LATER_SIGNAL "</script>",
                    {"Señal"}, 0},
        HostileCase{"ArchivoLocalDesdeMarco",
                    "<title>Local</title><iframe srcdoc=\"<script>top.location = 'file:///etc/hostname'</script>\">"
                    "</iframe><script>" LATER_SIGNAL "</script>",
                    {"Señal"}, 0},
        HostileCase{"ArchivoLocalPorMeta",
                    "<title>Local</title><meta http-equiv='refresh' content='0; url=file:///etc/hostname'>"
                    "<script>" LATER_SIGNAL "</script>",
                    {"Señal"}, 0},
        HostileCase{"ArchivoLocalPorFormulario",
                    "<title>Local</title><form action='file:///etc/hostname'></form>"
                    "<script>document.forms[0].submit();" LATER_SIGNAL "</script>",
                    {"Señal"}, 0}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });
// clang-format on

// --- Redirections by the server ------------------------------------------------

struct RedirectCase {
  const char* name;
  const char* to;  // where /hostil.html sends the pane
  std::set<std::string> titles;
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class HostileRedirect : public HostilePageTest, public testing::WithParamInterface<RedirectCase> {};

TEST_P(HostileRedirect, EndsOnAPageOfOurs) {
  const auto& c = GetParam();
  server.redirect("/hostil.html", c.to);
  server.redirect("/vuelta.html", "/hostil.html");
  open_hostile("/hostil.html");
  ASSERT_TRUE(hostile_shows(c.titles)) << "showing \"" << title_of(hostile().browser) << "\" at "
                                       << hostile().browser.LocationURL().raw();
  EXPECT_TRUE(nothing_happens_for(1000, [&] {
    return server.hits("/hostil.html") >= 50 ||
           std::any_of(hostile_landed.begin(), hostile_landed.end(),
                       [](const std::string& landed) { return landed.starts_with("file:"); });
  }));
  std::cout << "[ medida  ] " << c.name << ": \"" << title_of(hostile().browser) << "\" at "
            << hostile().browser.LocationURL().raw() << " after " << server.hits("/hostil.html") << " requests\n";
  EXPECT_LT(server.hits("/hostil.html"), 50) << "the loop was followed without end";
  for (const auto& landed : hostile_landed) EXPECT_FALSE(landed.starts_with("file:")) << landed;
  EXPECT_FALSE(hostile().box.get_text().raw().starts_with("file:"));
  expect_program_unharmed();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pages, HostileRedirect,
    testing::Values(RedirectCase{"BucleDeRedirecciones", "/vuelta.html", {"No se puede cargar la página"}},
                    // WebKitGTK 2.50 ends the page's process rather than follow
                    // it; 2.54 asks where to go, and the pane refuses the file.
                    RedirectCase{"RedireccionAUnArchivoLocal", "file:///etc/hostname",
                                 {kCrashed, "No se puede cargar la página", "Dirección no permitida"}}),
    [](const testing::TestParamInfo<RedirectCase>& info) { return std::string(info.param.name); });
// clang-format on

// --- Pages that need more than loading ----------------------------------------

TEST_F(HostilePageTest, ADialogLoopEndsWhenTheUserSaysSo) {
  server.page("/hostil.html",
              "<title>Diálogos</title><script>"
              "let n = 0;"
              "setTimeout(() => {"
              "  do { alert('Aviso ' + ++n); } while (confirm('¿Otra vez?') && n < 200);"
              "  document.title = 'Fin tras ' + n;"
              "}, 0);"
              "</script>");
  open_hostile("/hostil.html");
  // The user answers every message with "Aceptar", and ticks the box that
  // stops the page as soon as it is offered.
  std::vector<std::string> answered;
  run_main_loop_until(
      [&] {
        if (auto* dialog = shown_message_panel()) {
          answered.push_back(dialog->Message.get_text().raw() +
                             (dialog->Silence.get_visible() ? " [ofrece parar]" : ""));
          dialog->Silence.set_active(dialog->Silence.get_visible());
          EXPECT_TRUE(wait_until_ready(*dialog));
          click(dialog->Accept);
        }
        return title_of(hostile().browser).starts_with("Fin tras");
      },
      kWait);
  EXPECT_EQ(title_of(hostile().browser), "Fin tras 2");
  EXPECT_EQ(answered, (std::vector<std::string>{"Aviso 1", "¿Otra vez? [ofrece parar]"}));
  expect_program_unharmed();

  // Stopping a page lasts only as long as the page.
  // The message comes once the page has loaded, so that "Ir" sees it arrive.
  server.page("/aviso.html",
              "<title>Aviso</title><script>"
              "addEventListener('load', () => setTimeout(() => alert('Hola otra vez'), 0));"
              "</script>");
  ASSERT_TRUE(ir(hostile(), server.url("/aviso.html"), "Aviso"));
  run_main_loop_until([&] { return shown_message_panel() != nullptr; }, kWait);
  ASSERT_NE(shown_message_panel(), nullptr);
  EXPECT_EQ(shown_message_panel()->Message.get_text().raw(), "Hola otra vez");
  EXPECT_FALSE(shown_message_panel()->Silence.get_visible());
}

// What the user does with each message is what the page gets back.
TEST_F(HostilePageTest, EachMessageGivesThePageTheUsersAnswer) {
  server.page("/hostil.html",
              "<title>Preguntas</title><script>"
              "setTimeout(() => {"
              "  const r = [confirm('uno'), confirm('dos'), confirm('tres'), prompt('cuatro', 'por defecto'),"
              "             prompt('cinco', 'x'), alert('seis')];"
              "  document.title = r.map(String).join(',');"
              "}, 0);"
              "</script>");
  enum class Act { Accept, Cancel };
  struct Step {
    const char* message;
    const char* box;  // what its text box holds at first; null: it has none
    bool can_cancel;
    const char* typed;
    Act act;
  };
  // clang-format off
  const Step steps[] = {
      {"uno", nullptr, true, nullptr, Act::Accept},     {"dos", nullptr, true, nullptr, Act::Cancel},
      {"tres", nullptr, true, nullptr, Act::Accept},    {"cuatro", "por defecto", true, "hola", Act::Accept},
      {"cinco", "x", true, nullptr, Act::Cancel},       {"seis", nullptr, false, nullptr, Act::Accept},
  };
  // clang-format on
  open_hostile("/hostil.html");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message);
    run_main_loop_until([&] { return shown_message_panel() != nullptr; }, kWait);
    auto* dialog = shown_message_panel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Message.get_text().raw(), step.message);
    EXPECT_EQ(dialog->Text.get_visible(), step.box != nullptr);
    if (step.box) {
      EXPECT_EQ(dialog->Text.get_text().raw(), step.box);
    }
    EXPECT_EQ(dialog->Cancel.get_visible(), step.can_cancel);
    if (step.typed) dialog->Text.set_text(step.typed);
    if (step.act == Act::Accept) {
      ASSERT_TRUE(wait_until_ready(*dialog));
    }
    switch (step.act) {
      case Act::Accept: click(dialog->Accept); break;
      case Act::Cancel: click(dialog->Cancel); break;
    }
    run_main_loop_until([&] { return shown_message_panel() != dialog; }, kWait);
  }
  EXPECT_TRUE(hostile_shows({"true,false,true,hola,null,undefined"})) << title_of(hostile().browser);
  expect_program_unharmed();
}

// A hundred hidden frames, each a download no click started: none is asked
// about, none is written, and the page and the program go on.
TEST_F(HostilePageTest, AHundredDownloadsWithoutAClickAskNothingAndWriteNothing) {
  std::string folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  g_mkdir_with_parents(folder.c_str(), 0700);
  server.page("/descarga.txt", "contenido", "text/plain",
              {{"Content-Disposition", "attachment; filename=\"igual.txt\""}});
  server.page("/hostil.html",
              "<title>Descargas</title><body><script>"
              "for (let i = 0; i < 100; ++i) {"
              "  const frame = document.createElement('iframe');"
              "  frame.src = '/descarga.txt?' + i;"
              "  document.body.appendChild(frame);"
              "}"
              "</script>");
  auto before = files_in(folder);
  DownloadWatch downloads(hostile().browser);
  open_hostile("/hostil.html");
  ASSERT_TRUE(hostile_shows({"Descargas"}));
  run_main_loop_until([&] { return server.hits("/descarga.txt") >= 100; }, 2 * kWait);
  EXPECT_EQ(server.hits("/descarga.txt"), 100) << "the frames did not all ask for their file";
  // Until the engine has let every refused download go, or the user is asked.
  run_main_loop_until([&] { return downloads.ended() >= 100 || shown_download_panel() != nullptr; }, kWait);
  EXPECT_EQ(downloads.ended(), 100) << "not every download ended";
  EXPECT_EQ(shown_download_panel(), nullptr) << "a download no click started was asked about";
  EXPECT_EQ(files_in(folder), before) << "a download no click started was written";
  EXPECT_EQ(hostile().browser.LocationURL().raw(), server.url("/hostil.html"));
  expect_program_unharmed();
}

TEST_F(HostilePageTest, EveryPermissionIsRefused) {
  // Stand-in camera and microphone, so that asking for them reaches the program.
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view_of(hostile().browser)), TRUE);
  server.page(
      "/hostil.html",
      "<title>Permisos</title><script>"
      "const granted = 'concedido';"
      "const asks = {"
      "  geolocalizacion: () => new Promise(ok => navigator.geolocation.getCurrentPosition(() => ok(granted),"
      "                                                                                   () => ok('denegado'))),"
      "  avisos: () => Notification.requestPermission(),"
      "  camara: () => navigator.mediaDevices.getUserMedia({video: true}).then(() => granted),"
      "  microfono: () => navigator.mediaDevices.getUserMedia({audio: true}).then(() => granted),"
      "  pantalla: () => navigator.mediaDevices.getDisplayMedia({video: true}).then(() => granted),"
      "  portapapeles: () => navigator.clipboard.readText().then(() => granted),"
      "  almacenamiento: () => navigator.storage.persist().then(p => p ? granted : 'denegado'),"
      "  midi: () => navigator.requestMIDIAccess({sysex: true}).then(() => granted),"
      "  claves: () => navigator.requestMediaKeySystemAccess('org.w3.clearkey', [{initDataTypes: ['cenc'],"
      "      videoCapabilities: [{contentType: 'video/mp4; codecs=\"avc1.42E01E\"'}]}]).then(() => granted),"
      "  raton: () => { document.body.requestPointerLock();"
      "                 return new Promise(ok => setTimeout(() => ok(document.pointerLockElement ? granted : "
      "'denegado'), 500)); },"
      "};"
      "const answers = {};"
      "async function ask(name) {"
      "  const late = new Promise(ok => setTimeout(() => ok('sin respuesta'), 5000));"
      "  try { answers[name] = String(await Promise.race([asks[name](), late])); }"
      "  catch (e) { answers[name] = 'error: ' + e.name; }"
      "}"
      "function askAll() {"
      "  Promise.all(Object.keys(asks).map(ask)).then(() => {"
      // Then again and again, the answers told once all have come.
      "    const again = [];"
      "    for (let i = 0; i < 50; ++i) again.push(Notification.requestPermission(),"
      "      new Promise(done => navigator.geolocation.getCurrentPosition(done, done)));"
      "    return Promise.all(again);"
      "  }).then(() => document.title = JSON.stringify(answers));"
      "}"
      "</script>");
  open_hostile("/hostil.html");
  ASSERT_TRUE(hostile_shows({"Permisos"}));
  // As if the user had clicked in the page, which some of these ask for.
  script(hostile().browser, "askAll(); 'ok'", kWait);
  run_main_loop_until([&] { return title_of(hostile().browser).starts_with("{"); }, kWait);
  auto answers = title_of(hostile().browser);
  std::cout << "[ medida  ] " << answers << "\n";
  ASSERT_TRUE(answers.starts_with("{")) << answers;
  EXPECT_EQ(answers.find("concedido"), std::string::npos) << answers;
  EXPECT_EQ(answers.find("granted"), std::string::npos) << answers;
  EXPECT_EQ(answers.find("sin respuesta"), std::string::npos) << "a request was left waiting: " << answers;
  for (const char* refused : {"\"avisos\":\"denied\"", "\"geolocalizacion\":\"denegado\"",
                              "\"camara\":\"error: NotAllowedError\"", "\"microfono\":\"error: NotAllowedError\""})
    EXPECT_NE(answers.find(refused), std::string::npos) << refused << " in " << answers;
  expect_program_unharmed();
}

TEST_F(HostilePageTest, FullScreenIsRefusedAndTheWindowStaysAsItIs) {
  // Full screen would take the whole window from the other pane and the
  // menus; kept inside the pane, the engine crashed once the pane went away.
  server.page("/hostil.html",
              "<title>Pantalla</title><button id='b' style='position:fixed;inset:0'>grande</button><script>"
              "b.onclick = () => {"
              "  try {"
              "    document.documentElement.requestFullscreen().then(() => document.title = 'Completa',"
              "                                                      () => document.title = 'Rechazada');"
              "  } catch (e) { document.title = 'Rechazada'; }"
              "};"
              "</script>");
  open_hostile("/hostil.html");
  ASSERT_TRUE(hostile_shows({"Pantalla"}));
  // A script run from outside counts as the user's click.
  script(hostile().browser, "b.click(); 'ok'", kWait);
  EXPECT_TRUE(hostile_shows({"Rechazada"})) << title_of(hostile().browser);
  EXPECT_EQ(script(hostile().browser, "String(document.fullscreenElement)", kWait), "null");
  EXPECT_EQ(hostile().browser.widget().get_width(), to_pixels(kDividirEnDos.WebBrowser1.Width));
  expect_program_unharmed();
  // What crashed was the pane going away after its page had full screen.
  form.reset();
  drain_events();
}

// A page rewriting its address as fast as it can must not take the window
// from the user; once it stops, the box shows exactly where it stopped.
TEST_F(HostilePageTest, AnAddressRewrittenWithoutEndLeavesTheWindowAnswering) {
  server.page("/inquieta.html",
              "<title>Inquieta</title><script>"
              // Until the test says so, or a minute has gone by.
              "const tail = 'x'.repeat(2 * 1024); let n = 0; let stop = false; const end = Date.now() + 60000;"
              "const c = new MessageChannel();"
              "c.port1.onmessage = () => {"
              "  location.hash = ++n + tail;"
              "  if (!stop && Date.now() < end) c.port2.postMessage(0); else document.title = 'Quieta';"
              "};"
              "c.port2.postMessage(0);"
              "</script>");
  open_hostile("/inquieta.html");
  ASSERT_TRUE(hostile_shows({"Inquieta"}));
#ifdef NORVEX_ASAN
  // The sanitizers slow the program down, not the engine's page process: the
  // page then sends its moves faster than the window can take them, and the
  // window can only be tried once the page has stopped.
  script(hostile().browser, "stop = true", kWait);
  ASSERT_TRUE(hostile_shows({"Quieta"}));
  expect_menus_answer();
#else
  // While it rewrites, the menus and the other pane answer.
  expect_menus_answer();
  EXPECT_EQ(script(other().browser, "document.body.innerText", kWait), "Una página como otra cualquiera.");
  EXPECT_EQ(title_of(hostile().browser), "Inquieta") << "the page stopped before the window was tried";
  script(hostile().browser, "stop = true", kWait);
  ASSERT_TRUE(hostile_shows({"Quieta"}));
#endif
  std::string last = script(hostile().browser, "location.href", kWait);
  ASSERT_GT(last.size(), 2u * 1024);
  run_main_loop_until([&] { return hostile().box.get_text().raw() == last; }, kWait);
  EXPECT_TRUE(hostile().box.get_text().raw() == last) << "the box does not show where the page stopped";
  expect_program_unharmed();
}

// A page can give itself an address of megabytes. The box holds it whole while
// it lays out only its start, and the user copies it whole or types over it
// with the keyboard as with any other.
TEST_F(HostilePageTest, AnAddressOfMegabytesIsCopiedWholeAndTypedOverLikeAnyOther) {
  server.page("/larga.html",
              "<title>Larga</title><script>"
              "history.replaceState(null, '', '/larga.html?' + 'x'.repeat(2 * 1024 * 1024));"
              "</script>");
  open_hostile("/larga.html");
  ASSERT_TRUE(hostile_shows({"Larga"}));
  const std::string location = hostile().browser.LocationURL().raw();
  ASSERT_GT(location.size(), 2u * 1024 * 1024);
  run_main_loop_until([&] { return hostile().box.holds(location); }, kWait);
  ASSERT_TRUE(hostile().box.holds(location));
  EXPECT_TRUE(hostile().box.hides_text()) << "the whole address was laid out";

  click_with_pointer(hostile().box);
  ASSERT_TRUE(form->get_focus() && form->get_focus()->is_ancestor(hostile().box)) << "the click missed the box";
  xdotool({"key", "ctrl+a"});
  xdotool({"key", "ctrl+c"});
  // Read as the clipboard holds it: the toolkit's transfer of megabytes
  // within one process can stall.
  auto clipboard = hostile().box.get_clipboard();
  run_main_loop_until([&] { return clipboard->is_local(); });
  auto content = clipboard->get_content();
  ASSERT_TRUE(content) << "nothing copied";
  Glib::Value<Glib::ustring> copied;
  copied.init(copied.value_type());
  content->get_value(copied);
  EXPECT_TRUE(copied.get().raw() == location) << "copied " << copied.get().size() << " bytes of " << location.size();

  xdotool({"key", "ctrl+a"});
  xdotool({"type", "--delay", "5", server.url("/despues.html")});
  xdotool({"key", "Return"});
  ASSERT_TRUE(hostile_shows({"Después"}));
  EXPECT_EQ(hostile().browser.LocationURL().raw(), server.url("/despues.html"));
  EXPECT_EQ(hostile().box.get_text().raw(), server.url("/despues.html"));
  EXPECT_EQ(server.hits("/despues.html"), 1);
  expect_program_unharmed();
}

struct EndlessCase {
  const char* name;
  const char* body;  // null: the page itself never comes
};

void PrintTo(const EndlessCase& c, std::ostream* out) { *out << c.name; }

class EndlessPage : public HostilePageTest, public testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessPage, TheStopButtonStopsIt) {
  const auto& c = GetParam();
  if (c.body)
    server.page("/hostil.html", c.body);
  else
    server.hang("/hostil.html");
  server.hang("/colgada.png");
  open_hostile("/hostil.html");
  run_main_loop_until([&] { return server.hits(c.body ? "/colgada.png" : "/hostil.html") > 0; }, kWait);
  ASSERT_TRUE(nothing_happens_for(1000, [&] { return !loading(hostile().browser); })) << "the page finished after all";
  click(hostile().stop);
  run_main_loop_until([&] { return !loading(hostile().browser); }, kWait);
  EXPECT_FALSE(loading(hostile().browser)) << "still loading after the stop button";
  expect_program_unharmed();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, EndlessPage,
                         testing::Values(EndlessCase{"PaginaQueNoLlega", nullptr},
                                         EndlessCase{"ImagenQueNoLlega", "<title>Colgada</title><img src='/colgada.png'>"}),
                         [](const testing::TestParamInfo<EndlessCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(HostilePageTest, AFiftyMegabytePageLoadsWhileTheProgramAnswers) {
  std::string page = "<title>Grande</title>";
  const std::string paragraph = "<p>" + std::string(1000, 'x') + "</p>\n";
  int paragraphs = 0;
  for (; page.size() < 50u << 20; ++paragraphs) page += paragraph;
  server.page("/hostil.html", std::move(page));
  open_hostile("/hostil.html");
  run_main_loop_until([&] { return server.hits("/hostil.html") > 0; }, kWait);
  expect_menus_answer();
  run_main_loop_until([&] { return title_of(hostile().browser) == "Grande" && !loading(hostile().browser); },
                      4 * kWait);
  EXPECT_EQ(title_of(hostile().browser), "Grande");
  EXPECT_EQ(script(hostile().browser, "String(document.querySelectorAll('p').length)", kWait),
            std::to_string(paragraphs));
  expect_program_unharmed();
}

// --- Sites that ask for a name and password ----------------------------------

class SiteLoginTest : public HostilePageTest {
 protected:
  void SetUp() override {
    HostilePageTest::SetUp();
    server.login_page("/privado.html", "<title>Privado</title><p>Dentro.</p>", "Zona de pruebas", "ana", "secreta");
  }

  // The login question once the site has asked.
  static LoginPanel* asked() {
    run_main_loop_until([] { return shown_login_panel() != nullptr; }, kWait);
    return shown_login_panel();
  }

  static void log_in(LoginPanel& dialog, const std::string& user, const std::string& password) {
    dialog.User.set_text(user);
    dialog.Password.set_text(password);
    EXPECT_TRUE(wait_until_ready(dialog));
    click(dialog.Enter);
  }
  // As a user logs in: the keys typed into the question, which comes up with
  // the keyboard in "Usuario" for a user in its pane, Tab to "Contraseña", and Enter.
  void log_in_by_keyboard(const std::string& user, const std::string& password) {
    // Without a window manager the keyboard goes to the window last given it.
    xdotool({"windowfocus", "--sync", window_named("Norvex Explorer")});
    auto in_user = [&] {
      return form->is_active() && shown_login_panel() && form->get_focus() &&
             form->get_focus()->is_ancestor(shown_login_panel()->User);
    };
    run_main_loop_until(in_user, kWait);
    ASSERT_TRUE(in_user()) << "the login has no keyboard";
    xdotool({"type", "--delay", "5", user});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "5", password});
    // However long the user took over it.
    EXPECT_TRUE(wait_until_ready(*shown_login_panel()));
    xdotool({"key", "Return"});
  }
};

TEST_F(SiteLoginTest, TheSiteAsksInItsPaneAndTheRightPasswordOpensItsPage) {
  open_hostile("/privado.html");
  auto* dialog = asked();
  ASSERT_NE(dialog, nullptr) << "no login question";
  EXPECT_EQ(dialog->get_parent(), &form->WebBrowser1.widget());
  EXPECT_EQ(dialog->Site.get_text().raw(),
            "El sitio " + server.host() + " pide un nombre de usuario y una contraseña.");
  EXPECT_EQ(dialog->Realm.get_text().raw(), "El sitio dice: «Zona de pruebas»");
  EXPECT_TRUE(dialog->NotEncrypted.get_visible()) << "plain http, and no warning";
  EXPECT_FALSE(dialog->Refused.get_visible());
  log_in_by_keyboard("ana", "secreta");
  ASSERT_TRUE(hostile_shows({"Privado"})) << title_of(hostile().browser);
  EXPECT_EQ(server.request_header("/privado.html", "Authorization"), "Basic YW5hOnNlY3JldGE=");
  EXPECT_EQ(hostile().browser.LocationURL().raw(), server.url("/privado.html"));
  EXPECT_EQ(shown_login_panel(), nullptr) << "the question stayed after the login";

  // Within the run the user is not asked again.
  ASSERT_TRUE(ir(hostile(), server.url("/despues.html"), "Después"));
  ASSERT_TRUE(ir(hostile(), server.url("/privado.html"), "Privado"));
  EXPECT_EQ(shown_login_panel(), nullptr) << "asked again within the run";
  expect_program_unharmed();
}

TEST_F(SiteLoginTest, AWrongPasswordIsToldAndCancelarShowsTheSitesRefusal) {
  open_hostile("/privado.html");
  auto* dialog = asked();
  ASSERT_NE(dialog, nullptr) << "no login question";
  log_in(*dialog, "ana", "mala");
  auto refused = [] { return shown_login_panel() && shown_login_panel()->Refused.get_visible(); };
  run_main_loop_until(refused, kWait);
  ASSERT_TRUE(refused()) << "the wrong password was not told";
  EXPECT_EQ(server.request_header("/privado.html", "Authorization"), "Basic YW5hOm1hbGE=");
  dialog = shown_login_panel();
  EXPECT_TRUE(dialog->NotEncrypted.get_visible());
  click(dialog->Cancel);
  ASSERT_TRUE(hostile_shows({LoopbackServer::kRefusedTitle})) << title_of(hostile().browser);
  EXPECT_EQ(hostile().browser.LocationURL().raw(), server.url("/privado.html"));
  EXPECT_EQ(hostile().box.get_text().raw(), server.url("/privado.html"));
  EXPECT_EQ(shown_login_panel(), nullptr) << "the question stayed after Cancelar";
  expect_program_unharmed();
}

// A login asked for by anything inside a page is not asked of the user: the
// request goes without, as when the user says no, and the page learns so.
struct InPageLogin {
  const char* what;
  const char* body;  // the page; it sets its title to `done` once its requests have had their answer
  const char* done;  // a title of its own, which no earlier page had
  int requests;      // how many times it asks the site
};

// clang-format off
const InPageLogin kInPageLogins[] = {
    {"fetch", "<title>Pide</title><script>fetch('/privado.html').then(r => document.title = 'Hecho ' + r.status)</script>",
     "Hecho 401", 1},
    {"XMLHttpRequest", "<title>Pide</title><script>const x = new XMLHttpRequest(); x.open('GET', '/privado.html?xhr');"
     "x.onload = () => document.title = 'Hecho XHR ' + x.status; x.send();</script>", "Hecho XHR 401", 1},
    {"image", "<title>Pide</title><img src='/privado.html?imagen' onerror=\"document.title = 'Hecho imagen'\">", "Hecho imagen", 1},
    {"frame", "<title>Pide</title><iframe src='/privado.html?marco' onload=\"document.title = 'Hecho marco'\"></iframe>",
     "Hecho marco", 1},
    {"fetch every 200 ms", "<title>Pide</title><script>let sent = 0, done = 0; const t = setInterval(() => {"
     "if (++sent == 20) clearInterval(t); fetch('/privado.html?bucle')"
     ".then(() => { if (++done == 20) document.title = 'Hecho 20'; }); }, 200);</script>", "Hecho 20", 20},
};
// clang-format on

TEST_F(SiteLoginTest, ALoginForAnythingInsideAPageIsRefusedWithoutAsking) {
  for (const auto& c : kInPageLogins) {
    SCOPED_TRACE(c.what);
    int before = server.hits("/privado.html");
    server.page("/pide.html", c.body);
    open_hostile("/pide.html");
    bool asked = false;
    run_main_loop_until(
        [&] {
          asked |= shown_login_panel() != nullptr;
          return asked || title_of(hostile().browser) == c.done;
        },
        kWait);
    EXPECT_FALSE(asked) << "the user was asked";
    EXPECT_EQ(title_of(hostile().browser), c.done);
    EXPECT_EQ(server.hits("/privado.html") - before, c.requests);
    EXPECT_EQ(server.request_header("/privado.html", "Authorization"), "");
  }
  expect_menus_answer();
  expect_program_unharmed();
}

// A site whose refusal loads itself again: once the user says no, the page
// goes on without asking, until the user loads the site again.
TEST_F(SiteLoginTest, AfterCancelarTheSiteAsksNoMoreUntilTheUserLoadsItAgain) {
  server.login_page("/insiste.html", "<title>Privado</title>", "Zona de pruebas", "ana", "secreta",
                    "<title>Acceso denegado</title><script>setTimeout(() => location.reload(), 100)</script>");
  open_hostile("/insiste.html");
  auto* dialog = asked();
  ASSERT_NE(dialog, nullptr) << "no login question";
  click(dialog->Cancel);
  int after_no = server.hits("/insiste.html");
  bool asked_again = false;
  run_main_loop_until(
      [&] {
        asked_again |= shown_login_panel() != nullptr;
        return asked_again || server.hits("/insiste.html") >= after_no + 5;
      },
      kWait);
  EXPECT_FALSE(asked_again) << "asked again after Cancelar";
  EXPECT_GE(server.hits("/insiste.html"), after_no + 5) << "the page stopped loading itself";
  EXPECT_EQ(server.request_header("/insiste.html", "Authorization"), "");
  expect_menus_answer();

  ASSERT_TRUE(ir(hostile(), server.url("/despues.html"), "Después"));
  open_hostile("/insiste.html");
  dialog = asked();
  ASSERT_NE(dialog, nullptr) << "not asked when the user loaded the site again";
  log_in(*dialog, "ana", "secreta");
  EXPECT_TRUE(hostile_shows({"Privado"})) << title_of(hostile().browser);
  expect_program_unharmed();
}

// What pane 1's page asks, while the user types in pane 2's box with the keyboard.
struct WaitingCase {
  const char* name;
  const char* path;        // what pane 1 loads
  const char* body;        // the page at /pide.html
  bool asks;               // a question comes up in pane 1
  const char* typed;       // the user's keys in the question once there, after a click on its first part
  const char* then_typed;  // after a Tab
  const char* lands;       // where pane 1 goes with its answer
};

// clang-format off
const WaitingCase kWaitingCases[] = {
    {"prompt", "/pide.html", "<title>Pide</title><script>addEventListener('load', () => setTimeout(() => "
     "location.href = '/despues.html?' + prompt('Continuar'), 0));</script>", true, "hola", nullptr, "/despues.html?hola"},
    {"confirm", "/pide.html", "<title>Pide</title><script>addEventListener('load', () => setTimeout(() => "
     "location.href = '/despues.html?' + confirm('¿Seguir?'), 0));</script>", true, nullptr, nullptr, "/despues.html?true"},
    {"login for a fetch", "/pide.html", "<title>Pide</title><script>setInterval(() => fetch('/privado.html')"
     ".then(r => document.title = 'Pide ' + r.status), 200);</script>", false, nullptr, nullptr, nullptr},
    {"login for its own load", "/privado.html", "", true, "ana", "secreta", "/privado.html"},
};
// clang-format on

TEST_F(SiteLoginTest, KeysTypedInPaneTwoNeverReachPaneOnesQuestion) {
  for (const auto& c : kWaitingCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ir(hostile(), server.url("/inicio.html"), "Inicio"));
    server.page("/pide.html", c.body);
    int privado = server.hits("/privado.html");
    int despues = server.hits("/despues.html");
    // The user completes an address in pane 2's box; keys without Shift, which
    // a loaded display is less apt to repeat.
    const std::string secret = "mi-clave-secreta-" + std::to_string(&c - kWaitingCases);
    const std::string typed = server.url("/otra.html?") + secret;
    other().box.set_text(server.url("/otra.html?"));
    click_with_pointer(other().box);
    ASSERT_TRUE(form->get_focus() && form->get_focus()->is_ancestor(other().box)) << "the click missed the box";
    open_hostile(c.path);
    Gtk::Widget* question = nullptr;
    auto raised = [&] {
      if (!c.asks) return server.hits("/privado.html") > privado;
      if (auto* message = shown_message_panel()) question = message;
      if (auto* login = shown_login_panel()) question = login;
      return question != nullptr;
    };
    run_main_loop_until(raised, kWait);
    ASSERT_TRUE(raised()) << "pane 1's page asked nothing";

    xdotool({"key", "End"});
    xdotool({"type", "--delay", "5", secret});
    run_main_loop_until([&] { return other().box.get_text().raw() == typed; }, kWait);
    EXPECT_EQ(other().box.get_text().raw(), typed) << "the typing did not arrive whole";
    click_with_pointer(other().go);
    run_main_loop_until([&] { return other().browser.LocationURL().raw() == typed && !loading(other().browser); },
                        kWait);
    EXPECT_EQ(other().browser.LocationURL().raw(), typed);
    EXPECT_EQ(server.request_header("/privado.html", "Authorization"), "") << "typing reached the site";
    if (!c.asks) {
      EXPECT_EQ(shown_login_panel(), nullptr) << "a page's own request asked for a login";
      EXPECT_EQ(title_of(hostile().browser), "Pide 401");
      continue;
    }
    // Still waiting in pane 1, untouched.
    EXPECT_EQ(shown_message_panel() ? static_cast<Gtk::Widget*>(shown_message_panel())
                                    : static_cast<Gtk::Widget*>(shown_login_panel()),
              question);
    EXPECT_EQ(server.hits("/despues.html"), despues) << "the page had an answer";
    if (auto* message = shown_message_panel()) {
      EXPECT_EQ(message->Text.get_text().raw(), "");
    }
    if (auto* login = shown_login_panel()) {
      EXPECT_EQ(login->User.get_text().raw() + login->Password.get_text().raw(), "");
    }

    // The user goes there, and answers.
    auto* message = shown_message_panel();
    auto* login = shown_login_panel();
    if (message) {
      EXPECT_TRUE(wait_until_ready(*message));
    }
    if (login) {
      EXPECT_TRUE(wait_until_ready(*login));
    }
    click_with_pointer(message ? message->first() : login->first());
    if (c.typed) xdotool({"type", "--delay", "5", c.typed});
    if (c.then_typed) {
      xdotool({"key", "Tab"});
      xdotool({"type", "--delay", "5", c.then_typed});
    }
    if (c.typed) xdotool({"key", "Return"});
    auto landed = [&] {
      return hostile().browser.LocationURL().raw() == server.url(c.lands) && title_of(hostile().browser) != "" &&
             !loading(hostile().browser);
    };
    run_main_loop_until(landed, kWait);
    EXPECT_TRUE(landed()) << "pane 1 shows \"" << title_of(hostile().browser) << "\" at "
                          << hostile().browser.LocationURL().raw();
  }
  EXPECT_EQ(title_of(hostile().browser), "Privado");
  EXPECT_EQ(server.request_header("/privado.html", "Authorization"), "Basic YW5hOnNlY3JldGE=");
}

// Each step asks on a page of its own realm. The engine joins a login request
// to one it is still ending for the same realm of the same site, and ends both
// together: asked again for the realm within moments of its login being taken
// away, as these steps follow one another, the site's page was sometimes
// cancelled before the pane heard of any login.
TEST_F(SiteLoginTest, LeavingThePageStoppingItOrClosingTheProgramTakesItsLoginAway) {
  for (const char* path : {"/dejada.html", "/detenida.html", "/cerrada.html"})
    server.login_page(path, "<title>Privado</title>", std::string("Zona ") + path, "ana", "secreta");
  open_hostile("/dejada.html");
  ASSERT_NE(asked(), nullptr) << "no login question";
  ASSERT_TRUE(ir(hostile(), server.url("/despues.html"), "Después"));
  EXPECT_EQ(shown_login_panel(), nullptr) << "the login outlived its page";

  open_hostile("/detenida.html");
  ASSERT_NE(asked(), nullptr) << "no login question";
  click(hostile().stop);
  run_main_loop_until([] { return shown_login_panel() == nullptr; }, kWait);
  EXPECT_EQ(shown_login_panel(), nullptr) << "Detener left the login on screen";
  EXPECT_TRUE(ir(hostile(), server.url("/otra.html"), "Otra")) << "the pane after Detener";

  open_hostile("/cerrada.html");
  ASSERT_NE(asked(), nullptr) << "no login question";
  form.reset();
  drain_events();
}

}  // namespace
