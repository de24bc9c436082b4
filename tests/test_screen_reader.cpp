// What a blind user hears: Debian's screen reader driven through the main
// window on the real engine and through every dialog by real key presses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/form1.h"
#include "app/login_dialog.h"
#include "app/page_dialog.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "dialogs/form7.h"
#include "engine/webkit_engine.h"
#include "history/form4.h"
#include "history/module1.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/screen_reader.h"
#include "tests/web_view_support.h"

namespace {

std::string joined(const std::vector<std::string>& said) {
  std::string all;
  for (const auto& s : said) all += s + "\n";
  return all;
}

// A type's name where a reader would speak a name.
bool names_a_type(const std::string& said) {
  static const std::regex kType(R"(gtkmm__|CustomObject|\b(Gtk|Gdk|WebKit)[A-Z][A-Za-z]+)");
  return std::regex_search(said, kType);
}

class ScreenReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!reader->running()) FAIL() << reader->problem();
    server.page("/inicio.html", "<title>Inicio</title><p><a href='#abajo'>Enlace</a></p>");
    form = std::make_unique<Form1>([this] { return engine.create_browser(); }, server.url("/inicio.html"));
    form->present();
    for (auto* browser : {form->WebBrowser1.get(), form->WebBrowser2.get()})
      run_main_loop_until([&] { return title_of(*browser) == "Inicio" && !loading(*browser); }, kWait);
    reader->heard();
  }
  void TearDown() override { form.reset(); }

  // The toolkit warns each time a reader asks where an object lies on the screen.
  ExpectedLogMessage screen_coordinates{"Screen coordinates not supported"};

  // One reader for all the cases: it starts in seconds, and follows windows
  // as they come and go.
  static void SetUpTestSuite() { reader = std::make_unique<ScreenReader>(); }
  static void TearDownTestSuite() { reader.reset(); }

  // Puts the pointer on the window with this caption, which then takes the
  // keys: on the main window's page, away from its menu bar.
  std::vector<std::string> enter(const std::string& caption) {
    auto found = xdotool({"search", "--sync", "--pid", std::to_string(getpid()), "--name", "^" + caption + "$"});
    auto id = found.substr(0, found.find('\n'));
    EXPECT_FALSE(id.empty()) << "no window " << caption;
    bool main_window = caption == "Norvex Explorer";
    xdotool({"mousemove", "--window", id, main_window ? "500" : "100", main_window ? "400" : "80"});
    return reader->heard();
  }

  static bool heard_all(const std::vector<std::string>& said, const std::vector<std::string>& phrases) {
    auto all = joined(said);
    return std::all_of(phrases.begin(), phrases.end(),
                       [&](const std::string& phrase) { return all.find(phrase) != std::string::npos; });
  }

  // Presses the keys, again while some phrase is still unheard, at most three
  // times: on a busy machine the reader drops an utterance that a quicker
  // focus move overtakes. What was said is added to `said`.
  void press_until_heard(const std::vector<std::string>& keys, const std::vector<std::string>& phrases,
                         std::vector<std::string>& said) {
    std::vector<std::string> now_said;
    for (int attempt = 0; attempt < 3 && !heard_all(now_said, phrases); ++attempt)
      for (const auto& key : keys) {
        auto now = reader->after_keys(key);
        now_said.insert(now_said.end(), now.begin(), now.end());
      }
    said.insert(said.end(), now_said.begin(), now_said.end());
  }

  // Every phrase heard at least once. The reader may drop an utterance that a
  // quicker focus move overtakes, so the order is not checked.
  static void expect_heard(const std::vector<std::string>& said, const std::vector<std::string>& phrases) {
    auto all = joined(said);
    for (const auto& phrase : phrases)
      EXPECT_NE(all.find(phrase), std::string::npos) << "never heard: " << phrase << "\nheard:\n" << all;
  }

  static void expect_no_type_names(const std::vector<std::string>& said) {
    for (const auto& s : said) EXPECT_FALSE(names_a_type(s)) << "heard a type's name: " << s;
  }

  LoopbackServer server;
  engine::WebKitEngine engine;
  std::unique_ptr<Form1> form;
  static std::unique_ptr<ScreenReader> reader;
};

std::unique_ptr<ScreenReader> ScreenReaderTest::reader;

TEST_F(ScreenReaderTest, TabThroughTheMainWindowNamesEveryControlInSpanish) {
  auto said = enter("Norvex Explorer");
  // Round from the first page to it again, past every control that is
  // enabled, and past pane 2's page, which pane 1 covers.
  const std::vector<std::string> round = {"Dirección del panel 1 text", "Ir push button",
                                          "Dirección del panel 2 text", "Actualizar push button",
                                          "Detener push button",        "Página del panel 1"};
  press_until_heard(std::vector<std::string>(14, "Tab"), round, said);
  expect_heard(said, round);
  expect_no_type_names(said);
}

// Menus opened by the toolkit's own key for the menu bar, reached along it
// and walked down, with the submenu of "Fondo" opened too.
struct MenuCase {
  std::vector<const char*> along;  // along the menu bar, from its first menu
  std::vector<const char*> keys;   // inside the open menu
  std::vector<std::string> heard;
};

TEST_F(ScreenReaderTest, MenusAreReadByTheirTitlesAndEntries) {
  // clang-format off
  const MenuCase kMenus[] = {
      {{}, {}, {"Archivo menu", "Salir"}},
      {{"Right"}, {"Down", "Down"}, {"Historial menu", "Ver historial", "Borrar historial"}},
      // The last menus from the first one back, not past the submenu of "Fondo".
      {{"Left"}, {"Down"}, {"Ayuda menu", "Acerca de Norvex Explorer", "Creado por"}},
      {{"Left", "Left"}, {"Down"}, {"Pantalla menu", "Normal", "Dividir en dos"}},
      {{"Right", "Right"}, {"Right", "Down", "Left", "Down"}, {"Personalizar menu", "Fondo", "Imagen", "Color"}},
  };
  // clang-format on
  enter("Norvex Explorer");
  std::vector<std::string> said, expected;
  for (const auto& m : kMenus) {
    std::vector<std::string> keys(3, "Escape");
    keys.push_back("F10");
    keys.insert(keys.end(), m.along.begin(), m.along.end());
    keys.insert(keys.end(), m.keys.begin(), m.keys.end());
    press_until_heard(keys, m.heard, said);
    expected.insert(expected.end(), m.heard.begin(), m.heard.end());
  }
  auto rest = reader->heard();
  said.insert(said.end(), rest.begin(), rest.end());
  expect_heard(said, expected);
  expect_no_type_names(said);
}

// Each dialog with controls as it opens and under Tab: its name, its text and
// its controls. (A window with nothing to focus is not announced when the
// pointer enters it; the accessibility tree test reads those texts.)
struct DialogCase {
  const char* menu;
  const char* caption;
  int tabs;
  std::vector<std::string> heard;
};

TEST_F(ScreenReaderTest, DialogsAreReadWithTheirTextsAndControls) {
  Module1::TextoHistorial.append_entry("uno.example");
  // clang-format off
  const DialogCase kDialogs[] = {
      {"MENU_VER", "Historial", 2, {"Historial dialog", "uno.example", "Aceptar push button", "Borrar historial push button"}},
      {"MENU_IMAGEN", "Imagen", 2, {"Imagen dialog", "check box"}},
      {"MENU_COLOR", "Color", 2, {"Color dialog", "Color combo box", "Mostrar los colores push button"}},
      {"MENU_TITULO", "Titulo", 2, {"Titulo dialog", "check box"}},
  };
  // clang-format on
  std::vector<std::string> said, expected;
  for (const auto& d : kDialogs) {
    form->menu(d.menu)->activate();
    auto now = enter(d.caption);
    said.insert(said.end(), now.begin(), now.end());
    for (int i = 0; i < d.tabs; ++i) {
      now = reader->after_keys("Tab");
      said.insert(said.end(), now.begin(), now.end());
    }
    expected.insert(expected.end(), d.heard.begin(), d.heard.end());
    for (Gtk::Window* dialog : std::initializer_list<Gtk::Window*>{form->history_dialog(), form->picture_dialog(),
                                                                   form->colour_dialog(), form->title_dialog()})
      if (dialog) {
        dialog->close();
        wait_until_gone(*dialog);
      }
  }
  auto rest = reader->heard();
  said.insert(said.end(), rest.begin(), rest.end());
  expect_heard(said, expected);
  expect_no_type_names(said);
  Module1::TextoHistorial.clear();
}

// The about and credits texts are all these dialogs hold: they are read as
// the dialog comes, with its caption.
TEST_F(ScreenReaderTest, TheAboutAndCreditsTextsAreReadAsTheirDialogsCome) {
  struct TextCase {
    const char* menu;
    const char* caption;
    std::vector<std::string> heard;
  };
  const TextCase kTexts[] = {
      {"MENU_ACERCA",
       "Acerca de Norvex explorer",
       {"Acerca de Norvex explorer dialog", "Norvex explorer es un navegador de internet"}},
      {"MENU_CREADO", "Creado por:", {"Creado por: dialog", "Navegador web creado por:", "Irene Soler Castañeda"}},
  };
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.caption);
    form->menu(t.menu)->activate();
    auto said = enter(t.caption);
    auto rest = reader->heard();
    said.insert(said.end(), rest.begin(), rest.end());
    expect_heard(said, t.heard);
    expect_no_type_names(said);
    for (Gtk::Window* dialog : std::initializer_list<Gtk::Window*>{form->about_dialog(), form->credits_dialog()})
      if (dialog) {
        dialog->close();
        wait_until_gone(*dialog);
      }
  }
}

// A download a click asks about, heard and answered with the keyboard alone.
TEST_F(ScreenReaderTest, TheDownloadQuestionIsReadAndAnsweredByKeyboard) {
  server.page("/informe.pdf", "contenido", "application/pdf",
              {{"Content-Disposition", "attachment; filename=\"informe.pdf\""}});
  server.page("/enlace.html", "<title>Enlace</title><a href=\"/informe.pdf\" style=\"position:fixed;inset:0\">x</a>");
  form->WebBrowser1->Navigate2(server.url("/enlace.html"));
  run_main_loop_until([&] { return title_of(*form->WebBrowser1) == "Enlace" && !loading(*form->WebBrowser1); }, kWait);
  auto said = enter("Norvex Explorer");
  xdotool({"click", "1"});
  run_main_loop_until([] { return shown_download_panel() && shown_download_panel()->get_mapped(); }, kWait);
  auto* window = shown_download_panel();
  ASSERT_NE(window, nullptr) << "a click on the link asked nothing";
  for (const char* key : {"Tab", "shift+Tab", "Tab", "space"}) {
    auto now = reader->after_keys(key);
    said.insert(said.end(), now.begin(), now.end());
  }
  run_main_loop_until([&] { return window->ended(); }, kWait);
  auto rest = reader->heard();
  said.insert(said.end(), rest.begin(), rest.end());
  expect_heard(said, {"Descarga dialog", "¿Guardar «informe.pdf» (9 bytes) de 127.0.0.1?", "Guardar push button",
                      "Cancelar push button"});
  expect_no_type_names(said);
  EXPECT_EQ(window->Message.get_text().raw(), "«informe.pdf» guardado en downloads");
}

// What pane 1's page asks while the user is in pane 2, heard once the user
// clicks into it, and answered there with the keyboard.
struct HeardQuestion {
  const char* what;
  const char* path;  // pane 1's page, which asks
  std::vector<std::string> heard;
  const char* typed;   // into the part clicked, then Enter
  const char* answer;  // the title pane 1's page then shows
};

TEST_F(ScreenReaderTest, APagesQuestionIsHeardWhenTheUserReachesIt) {
  server.page("/pregunta.html",
              "<title>Pregunta</title><script>addEventListener('load', () => setTimeout(() => "
              "document.title = 'Respuesta ' + prompt('¿Cómo se llama?'), 0));</script>");
  server.login_page("/privado.html", "<title>Privado</title>", "Zona de pruebas", "ana", "secreta");
  const HeardQuestion questions[] = {
      {"prompt", "/pregunta.html", {"Mensaje de la página", "127.0.0.1 dice:"}, "Ana", "Respuesta Ana"},
      {"login",
       "/privado.html",
       {"Iniciar sesión", "pide un nombre de usuario y una contraseña", "Usuario"},
       "ana",
       nullptr},
  };
  form->menu("MENU_DOS")->activate();
  enter("Norvex Explorer");
  for (const auto& q : questions) {
    SCOPED_TRACE(q.what);
    click_with_pointer(form->Text2);
    form->WebBrowser1->Navigate2(server.url(q.path));
    Gtk::Widget* first = nullptr;
    run_main_loop_until(
        [&] {
          if (auto* message = shown_page_dialog()) first = &message->first();
          if (auto* login = shown_login_dialog()) first = &login->first();
          return first != nullptr;
        },
        kWait);
    ASSERT_NE(first, nullptr) << "pane 1's page asked nothing";
    reader->heard();
    click_with_pointer(*first);
    std::vector<std::string> said;
    run_main_loop_until(
        [&] {
          auto now = reader->heard();
          said.insert(said.end(), now.begin(), now.end());
          return heard_all(said, q.heard);
        },
        kWait);
    expect_heard(said, q.heard);
    expect_no_type_names(said);
    xdotool({"type", "--delay", "5", q.typed});
    if (!q.answer) {
      // A box a reader knows for a password's: it speaks nothing typed there.
      expect_heard(reader->after_keys("Tab"), {"Contraseña password text"});
      xdotool({"type", "--delay", "5", "secreta"});
    }
    if (auto* message = shown_page_dialog()) {
      EXPECT_TRUE(wait_until_ready(*message));
    }
    if (auto* login = shown_login_dialog()) {
      EXPECT_TRUE(wait_until_ready(*login));
    }
    xdotool({"key", "Return"});
    const std::string answer = q.answer ? q.answer : "Privado";
    run_main_loop_until([&] { return title_of(*form->WebBrowser1) == answer; }, kWait);
    EXPECT_EQ(title_of(*form->WebBrowser1), answer);
  }
}

}  // namespace
