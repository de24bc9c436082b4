// What a blind user hears: Debian's screen reader driven through the main
// window on the real engine and through every dialog by real key presses.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/find_bar.h"
#include "app/form1.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "controls/focus.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "dialogs/form7.h"
#include "engine/webkit_engine.h"
#include "history/form4.h"
#include "history/module1.h"
#include "tests/accessible_reader.h"
#include "tests/engine_pane.h"
#include "tests/engine_window.h"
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

// A control as the reader says it: its name, then the word the running reader
// has for its role (the AT-SPI constant).
std::string said_as(const std::string& name, const std::string& role) { return name + " " + ScreenReader::says(role); }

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

  // What the reader says until it has said every phrase, or the bound has passed.
  std::vector<std::string> heard_until(const std::vector<std::string>& phrases) {
    std::vector<std::string> said;
    run_main_loop_until(
        [&] {
          auto now = reader->heard();
          said.insert(said.end(), now.begin(), now.end());
          return heard_all(said, phrases);
        },
        kWait);
    return said;
  }

  // Presses the keys, again while some phrase is still unheard, at most three
  // times: on a busy machine the reader drops an utterance that a quicker
  // focus move overtakes. What was said is added to `said`; `each_pass`, when
  // given, checks what one pass of the keys made it say.
  void press_until_heard(const std::vector<std::string>& keys, const std::vector<std::string>& phrases,
                         std::vector<std::string>& said,
                         const std::function<void(const std::vector<std::string>&)>& each_pass = nullptr) {
    std::vector<std::string> now_said;
    for (int attempt = 0; attempt < 3 && !heard_all(now_said, phrases); ++attempt) {
      std::vector<std::string> pass;
      for (const auto& key : keys) {
        auto now = reader->after_keys(key);
        pass.insert(pass.end(), now.begin(), now.end());
      }
      if (each_pass) each_pass(pass);
      now_said.insert(now_said.end(), pass.begin(), pass.end());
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

  // Closes the dialogs that are open, then waits for the reader to fall
  // silent, as a user opens the next one: Orca drops a dialog's activation
  // that comes within 0.1 s of another dialog's.
  void close_before_the_next(std::initializer_list<Gtk::Window*> dialogs) {
    for (Gtk::Window* dialog : dialogs)
      if (dialog) {
        dialog->close();
        wait_until_gone(*dialog);
      }
    reader->heard();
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

// The find in a page, chosen from the page's menu: its box and buttons are
// heard by their names, and the count as it changes where the running
// toolkit announces it (GTK 4.14 on); before, it is the window's status,
// read when the user asks for it.
TEST_F(ScreenReaderTest, TheFindInAPageIsHeardWithTheCountAsItChanges) {
  server.page("/buscar.html", "<title>Buscar</title><p>palabra uno</p><p>dos palabra</p><p>palabra tres</p>");
  form->WebBrowser1->Navigate2(server.url("/buscar.html"));
  run_main_loop_until([&] { return title_of(*form->WebBrowser1) == "Buscar" && !loading(*form->WebBrowser1); }, kWait);
  auto said = enter("Norvex Explorer");
  ASSERT_TRUE(choose_in_page_menu(form->WebBrowser1, "Buscar en la página…"));
  auto* bar = find_bar_over(form->WebBrowser1.widget());
  ASSERT_TRUE(bar);
  run_main_loop_until([&] { return has_focus_within(bar->Text); }, kWait);
  ASSERT_TRUE(has_focus_within(bar->Text)) << "the find's box did not take the keyboard";
  xdotool({"type", "--delay", "60", "palabra"});
  run_main_loop_until([&] { return bar->Count.get_text() == "1 de 3"; }, kWait);
  ASSERT_EQ(bar->Count.get_text(), "1 de 3");
  auto heard = reader->heard();
  said.insert(said.end(), heard.begin(), heard.end());
  std::vector<std::string> expected = {said_as("Buscar", "TEXT")};
  press_until_heard({"Tab", "Tab"}, {said_as("Anterior", "PUSH_BUTTON"), said_as("Siguiente", "PUSH_BUTTON")}, said);
  ASSERT_TRUE(bar->Next.has_focus());
  heard = reader->after_keys("Return");
  run_main_loop_until([&] { return bar->Count.get_text() == "2 de 3"; }, kWait);
  auto more = reader->heard();
  heard.insert(heard.end(), more.begin(), more.end());
  said.insert(said.end(), heard.begin(), heard.end());
  const bool announced = gtk_get_major_version() == 4 && gtk_get_minor_version() >= 14;
  if (announced) {
    expected.push_back("1 de 3");
    expected.push_back("2 de 3");
  }
  expected.push_back(said_as("Anterior", "PUSH_BUTTON"));
  expected.push_back(said_as("Siguiente", "PUSH_BUTTON"));
  expect_heard(said, expected);
  expect_no_type_names(said);
}

TEST_F(ScreenReaderTest, TabThroughTheMainWindowNamesEveryControlInSpanish) {
  auto said = enter("Norvex Explorer");
  // Round from the first page to it again, past every control that is
  // enabled, and past pane 2's page, which pane 1 covers.
  const std::vector<std::string> round = {
      said_as("Dirección del panel 1", "TEXT"), said_as("Ir", "PUSH_BUTTON"),
      said_as("Dirección del panel 2", "TEXT"), said_as("Actualizar", "PUSH_BUTTON"),
      said_as("Detener", "PUSH_BUTTON"),        "Página del panel 1"};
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

// How often the reader announced a menu of this title: the title and the word
// of a role ("Archivo menu", "Archivo panel."), not an entry of that name or
// its state ("Fondo.", "Historial collapsed.").
long times_announced(const std::vector<std::string>& said, const std::string& title) {
  return std::count_if(said.begin(), said.end(), [&](const std::string& s) {
    if (!s.starts_with(title + " ")) return false;
    auto word = s.substr(title.size() + 1);
    if (word.ends_with(".")) word.pop_back();
    return ScreenReader::says_for_a_role(word);
  });
}

TEST_F(ScreenReaderTest, MenusAreReadByTheirTitlesAndEntries) {
  // clang-format off
  const MenuCase kMenus[] = {
      {{}, {}, {said_as("Archivo", "MENU"), "Salir"}},
      {{"Right"}, {"Down", "Down"}, {said_as("Historial", "MENU"), "Ver historial", "Borrar historial"}},
      // The last menus from the first one back, not past the submenu of "Fondo".
      {{"Left"}, {"Down"}, {said_as("Ayuda", "MENU"), "Acerca de Norvex Explorer", "Creado por"}},
      {{"Left", "Left"}, {"Down"}, {said_as("Pantalla", "MENU"), "Normal", "Dividir en dos"}},
      {{"Right", "Right"}, {"Right", "Down", "Left", "Down"}, {said_as("Personalizar", "MENU"), "Fondo", "Imagen", "Color"}},
  };
  // clang-format on
  // Each menu a pass of the keys opens, on its way too, is announced once.
  const auto once_each = [](const std::vector<std::string>& pass) {
    for (const char* title : {"Archivo", "Historial", "Personalizar", "Fondo", "Pantalla", "Ayuda"})
      EXPECT_LE(times_announced(pass, title), 1) << title << " announced again as it opened:\n" << joined(pass);
  };
  enter("Norvex Explorer");
  std::vector<std::string> said, expected;
  for (const auto& m : kMenus) {
    std::vector<std::string> keys(3, "Escape");
    keys.push_back("F10");
    keys.insert(keys.end(), m.along.begin(), m.along.end());
    keys.insert(keys.end(), m.keys.begin(), m.keys.end());
    press_until_heard(keys, m.heard, said, once_each);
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
  int most_tabs;  // Tab until all is heard, at most this often
  std::vector<std::string> heard;
  const char* option = nullptr;           // an option, heard by its role
  std::vector<std::string> unheard = {};  // parts of a control never heard as controls of their own
};

// The reader's word for the role the running toolkit gives this control: a
// group's options read as check boxes on GTK 4.8 and as radio buttons on 4.18.
std::string word_for_role_of(const std::string& name) {
  auto nodes = accessible_tree();
  auto node = std::find_if(nodes.begin(), nodes.end(), [&](const AccessibleNode& n) { return n.name == name; });
  if (node == nodes.end()) return "no control " + name;
  for (const char* constant : {"CHECK_BOX", "RADIO_BUTTON", "TOGGLE_BUTTON"})
    if (node->role == role(constant)) return ScreenReader::says(constant);
  return "the role " + node->role;
}

TEST_F(ScreenReaderTest, DialogsAreReadWithTheirTextsAndControls) {
  Module1::TextoHistorial.append_entry("uno.example");
  // clang-format off
  const DialogCase kDialogs[] = {
      {"MENU_VER", "Historial", 2, {said_as("Historial", "DIALOG"), "uno.example", said_as("Aceptar", "PUSH_BUTTON"),
                                    said_as("Borrar historial", "PUSH_BUTTON")}},
      {"MENU_IMAGEN", "Imagen", 3, {said_as("Imagen", "DIALOG")}, "Imagen1"},
      {"MENU_COLOR", "Color", 4, {said_as("Color", "DIALOG"), said_as("Color", "COMBO_BOX")}, nullptr,
       {"Nombre del color", "Mostrar los colores"}},
      {"MENU_TITULO", "Titulo", 3, {said_as("Titulo", "DIALOG")}, "Titulo1"},
  };
  // clang-format on
  std::vector<std::string> said, expected;
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.caption);
    form->menu(d.menu)->activate();
    auto now = enter(d.caption);
    auto heard = d.heard;
    if (d.option) heard.push_back(word_for_role_of(d.option));
    for (int i = 0; i < d.most_tabs && !heard_all(now, heard); ++i) {
      auto more = reader->after_keys("Tab");
      now.insert(now.end(), more.begin(), more.end());
    }
    for (const auto& part : d.unheard) EXPECT_EQ(joined(now).find(part), std::string::npos) << part;
    said.insert(said.end(), now.begin(), now.end());
    expected.insert(expected.end(), heard.begin(), heard.end());
    close_before_the_next(
        {form->history_dialog(), form->picture_dialog(), form->colour_dialog(), form->title_dialog()});
  }
  auto rest = reader->heard();
  said.insert(said.end(), rest.begin(), rest.end());
  expect_heard(said, expected);
  expect_no_type_names(said);
  Module1::TextoHistorial.clear();
}

// The colour list heard as the keyboard reaches it: one list, its role said
// once each time, never the box's text or the button inside it of their own.
void expect_one_colour_list(const std::vector<std::string>& said) {
  const auto all = joined(said);
  const std::string list_word = ScreenReader::says("COMBO_BOX");
  for (const auto& s : said) {
    size_t words = 0;
    for (auto at = s.find(list_word); at != std::string::npos; at = s.find(list_word, at + 1)) ++words;
    EXPECT_LE(words, 1u) << s;
    EXPECT_EQ(s.find("Nombre del color"), std::string::npos) << s;
    EXPECT_EQ(s.find("Mostrar los colores"), std::string::npos) << s;
  }
  // A list heard with a list before it is two lists.
  for (size_t i = 1; i < said.size(); ++i)
    EXPECT_FALSE(said[i - 1].find(list_word) != std::string::npos && said[i].find(list_word) != std::string::npos)
        << "two lists heard in a row:\n"
        << all;
}

// The colour dialog as it opens from the main window: its name heard, then
// its list as one list, and under Tab "Aceptar" and the list again, with
// nothing inside the list heard of its own.
TEST_F(ScreenReaderTest, TheColourDialogOpensHeardByItsNameWithOneList) {
  form->menu("MENU_COLOR")->activate();
  auto opening = enter("Color");
  auto* dialog = form->colour_dialog();
  ASSERT_TRUE(dialog);
  expect_heard(opening, {said_as("Color", "DIALOG"), said_as("Color", "COMBO_BOX")});
  auto said = opening;
  press_until_heard({"Tab", "Tab"}, {said_as("Aceptar", "PUSH_BUTTON"), said_as("Color", "COMBO_BOX")}, said);
  expect_heard(std::vector(said.begin() + opening.size(), said.end()),
               {said_as("Aceptar", "PUSH_BUTTON"), said_as("Color", "COMBO_BOX")});
  expect_one_colour_list(said);
  expect_no_type_names(said);
  dialog->close();
  wait_until_gone(*dialog);
}

// The colour chosen in the list with its keys is heard by its name, as each
// one comes: a reader's user knows which colour Aceptar will apply.
TEST_F(ScreenReaderTest, TheColourChosenInTheListIsHeardByItsName) {
  form->menu("MENU_COLOR")->activate();
  enter("Color");
  auto* dialog = form->colour_dialog();
  ASSERT_TRUE(dialog);
  for (auto [position, name] : {std::pair{0, "Gris1"}, {1, "Gris2"}, {2, "Rojo1"}}) {
    SCOPED_TRACE(name);
    xdotool({"key", "Down"});
    run_main_loop_until([&] { return dialog->Combo1.get_active_row_number() == position; });
    ASSERT_EQ(dialog->Combo1.get_active_row_number(), position);
    expect_heard(heard_until({name}), {name});
  }
  // And again when the keyboard comes back to the list.
  std::vector<std::string> said;
  press_until_heard({"Tab", "shift+Tab"}, {said_as("Aceptar", "PUSH_BUTTON"), "Rojo1"}, said);
  ASSERT_TRUE(has_focus_within(dialog->Combo1));
  auto back = std::find_if(said.begin(), said.end(),
                           [&](const std::string& s) { return s.find(said_as("Aceptar", "PUSH_BUTTON")) != s.npos; });
  ASSERT_NE(back, said.end()) << joined(said);
  expect_heard(std::vector(back + 1, said.end()), {"Rojo1"});
  dialog->close();
  wait_until_gone(*dialog);
}

// The page's menu shown over the page, or nullptr.
GtkWidget* page_menu_over(Gtk::Widget& page) {
  for (auto* child = page.get_first_child(); child; child = child->get_next_sibling())
    if (GTK_IS_POPOVER_MENU(child->gobj()) && child->get_mapped()) return child->gobj();
  return nullptr;
}

// "Ampliar" and "Reducir", chosen from the page's menu with real clicks, are
// followed by the size they leave the page at.
TEST_F(ScreenReaderTest, TheSizeIsHeardOnceTheMenuHasChangedIt) {
  auto& page = form->WebBrowser1->widget();
  enter("Norvex Explorer");
  for (auto [entry, heard] :
       {std::pair{"Ampliar", "Tamaño 110 %"}, {"Ampliar", "Tamaño 125 %"}, {"Reducir", "Tamaño 110 %"}}) {
    SCOPED_TRACE(entry);
    auto point = middle_on_screen(page);
    xdotool({"mousemove", "--window", point.window, std::to_string(point.x), std::to_string(point.y), "click", "3"});
    run_main_loop_until([&] { return page_menu_over(page) != nullptr; }, kWait);
    auto* menu = page_menu_over(page);
    ASSERT_TRUE(menu) << "no menu opened";
    auto* item = menu_entry_labelled(menu, entry);
    ASSERT_TRUE(item) << "no entry " << entry;
    reader->heard();
    click_with_pointer(*item);
    expect_heard(heard_until({heard}), {heard});
  }
}

// Both panes' buttons read alike by name; what follows it says whose they are.
TEST_F(ScreenReaderTest, APanesControlsAreHeardWithTheirPane) {
  form->menu("MENU_DOS")->activate();
  enter("Norvex Explorer");
  click_with_pointer(form->Text2);
  std::vector<std::string> said;
  press_until_heard({"Tab"}, {said_as("Ir", "PUSH_BUTTON"), "del panel 2"}, said);
  expect_heard(said, {said_as("Ir", "PUSH_BUTTON"), "del panel 2"});
  const auto all = joined(said);
  auto ir = all.find(said_as("Ir", "PUSH_BUTTON"));
  ASSERT_NE(ir, std::string::npos);
  EXPECT_NE(all.find("del panel 2", ir), std::string::npos) << "the button is not heard with its pane:\n" << all;
  EXPECT_EQ(all.find("del panel 1"), std::string::npos) << all;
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
       {said_as("Acerca de Norvex explorer", "DIALOG"), "Norvex explorer es un navegador de internet"}},
      {"MENU_CREADO",
       "Creado por:",
       {said_as("Creado por:", "DIALOG"), "Navegador web creado por:", "Irene Soler Castañeda"}},
  };
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.caption);
    form->menu(t.menu)->activate();
    auto said = enter(t.caption);
    auto rest = reader->heard();
    said.insert(said.end(), rest.begin(), rest.end());
    expect_heard(said, t.heard);
    expect_no_type_names(said);
    close_before_the_next({form->about_dialog(), form->credits_dialog()});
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
  // Heard as it comes, before the user presses a key: a key pressed at once
  // overtakes what the reader was about to say of the question.
  auto coming = reader->heard();
  said.insert(said.end(), coming.begin(), coming.end());
  for (const char* key : {"Tab", "shift+Tab", "Tab", "space"}) {
    auto now = reader->after_keys(key);
    said.insert(said.end(), now.begin(), now.end());
  }
  run_main_loop_until([&] { return window->ended(); }, kWait);
  auto rest = reader->heard();
  said.insert(said.end(), rest.begin(), rest.end());
  expect_heard(said, {said_as("Descarga", "DIALOG"), "¿Guardar «informe.pdf» (9 bytes) de 127.0.0.1?",
                      said_as("Guardar", "PUSH_BUTTON"), said_as("Cancelar", "PUSH_BUTTON")});
  expect_no_type_names(said);
  EXPECT_EQ(window->Message.get_text().raw(), "«informe.pdf» guardado en downloads");

  // The saved file gone from its folder, "Abrir" tells why nothing opens.
  ASSERT_EQ(g_remove((std::string(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) + "/informe.pdf").c_str()), 0);
  // Saved, the keyboard went back to the page: Tab comes round to the panel.
  for (int i = 0; i < 30 && !window->Open.has_focus(); ++i) press_tab(*form);
  ASSERT_TRUE(window->Open.has_focus()) << "Tab did not reach \"Abrir\"";
  said = heard_until({said_as("Abrir", "PUSH_BUTTON")});
  const std::string gone = "No se pudo abrir «informe.pdf»: el archivo ya no está donde se guardó";
  auto now = reader->after_keys("space");
  said.insert(said.end(), now.begin(), now.end());
  if (!heard_all(said, {gone})) {
    auto rest_of_it = heard_until({gone});
    said.insert(said.end(), rest_of_it.begin(), rest_of_it.end());
  }
  expect_heard(said, {gone});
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
          if (auto* message = shown_message_panel()) first = &message->first();
          if (auto* login = shown_login_panel()) first = &login->first();
          return first != nullptr;
        },
        kWait);
    ASSERT_NE(first, nullptr) << "pane 1's page asked nothing";
    reader->heard();
    click_with_pointer(*first);
    auto said = heard_until(q.heard);
    expect_heard(said, q.heard);
    expect_no_type_names(said);
    xdotool({"type", "--delay", "5", q.typed});
    if (!q.answer) {
      // A box a reader knows for a password's: it speaks nothing typed there.
      expect_heard(reader->after_keys("Tab"), {said_as("Contraseña", "PASSWORD_TEXT")});
      xdotool({"type", "--delay", "5", "secreta"});
    }
    if (auto* message = shown_message_panel()) {
      EXPECT_TRUE(wait_until_ready(*message));
    }
    if (auto* login = shown_login_panel()) {
      EXPECT_TRUE(wait_until_ready(*login));
    }
    xdotool({"key", "Return"});
    const std::string answer = q.answer ? q.answer : "Privado";
    run_main_loop_until([&] { return title_of(*form->WebBrowser1) == answer; }, kWait);
    EXPECT_EQ(title_of(*form->WebBrowser1), answer);
  }
}

// A pane's page as a blind user meets it: Shift+Tab from the pane's address
// box into its page, the page read line by line with the reader's arrow
// keys, and its link followed with Enter. A toolkit before GTK 4.10 cannot
// bring the engine's page into the window (it has no socket for it): there
// the reader hears the page by the pane's name only, and the window stays
// readable around it.
struct PageReading {
  const char* layout;  // a menu entry, or nullptr for the layout at start
  int pane;
};

TEST_F(ScreenReaderTest, APagesTextIsReadAndItsLinkFollowedByKeyboard) {
  server.page("/articulo.html",
              "<title>Artículo</title><h1>Noticias del día</h1><p>Hoy llueve en toda la costa.</p>"
              "<p><a href='/destino.html'>Ver el destino</a></p>");
  server.page("/destino.html", "<title>Destino</title><h1>Has llegado al destino</h1>");
  const bool page_in_window = gtk_get_major_version() == 4 && gtk_get_minor_version() >= 10;
  const PageReading kPanes[] = {{nullptr, 1}, {"MENU_DOS", 2}};
  enter("Norvex Explorer");
  for (const auto& p : kPanes) {
    const std::string pane = std::to_string(p.pane);
    SCOPED_TRACE("pane " + pane);
    if (p.layout) form->menu(p.layout)->activate();
    auto& browser = p.pane == 1 ? *form->WebBrowser1 : *form->WebBrowser2;
    auto& address = p.pane == 1 ? form->Text1 : form->Text2;
    browser.Navigate2(server.url("/articulo.html"));
    run_main_loop_until([&] { return title_of(browser) == "Artículo" && !loading(browser); }, kWait);
    ASSERT_EQ(title_of(browser), "Artículo");

    // The page with its name, and the engine's document inside it where the
    // toolkit brings it in.
    auto nodes = accessible_tree();
    auto named = std::find_if(nodes.begin(), nodes.end(),
                              [&](const AccessibleNode& n) { return n.name == "Página del panel " + pane; });
    ASSERT_NE(named, nodes.end()) << "no page named for pane " << pane;
    bool document_inside = false;
    for (auto n = named + 1; n != nodes.end() && n->depth > named->depth; ++n)
      document_inside = document_inside || (n->role == role("DOCUMENT_WEB") && n->name == "Artículo");
    EXPECT_EQ(document_inside, page_in_window) << "the document under \"Página del panel " << pane << "\"";

    click_with_pointer(address);
    reader->heard();
    std::vector<std::string> said;
    press_until_heard({"shift+Tab"}, {"Página del panel " + pane}, said);
    if (page_in_window) {
      // Tab to the link, then up the page a line at a time and down again.
      const std::vector<std::string> page = {said_as("Ver el destino", "LINK"), "Hoy llueve en toda la costa.",
                                             said_as("Noticias del día", "HEADING")};
      for (const char* key : {"Tab", "Up", "Up", "Down", "Down"}) {
        auto now = reader->after_keys(key);
        said.insert(said.end(), now.begin(), now.end());
      }
      expect_heard(said, page);
    } else {
      xdotool({"key", "Tab"});
    }
    reader->heard();
    xdotool({"key", "Return"});
    run_main_loop_until([&] { return title_of(browser) == "Destino" && !loading(browser); }, kWait);
    EXPECT_EQ(title_of(browser), "Destino") << "Enter on the link did not follow it";
    EXPECT_TRUE(address.get_text().raw().ends_with("/destino.html")) << address.get_text();
    // Back in the address box, which the reader reads with the page's address.
    reader->heard();
    click_with_pointer(address);
    auto now = reader->heard();
    said.insert(said.end(), now.begin(), now.end());
    expect_heard(said, {"Página del panel " + pane, said_as("Dirección del panel " + pane, "TEXT"),
                        server.url("/destino.html")});
    expect_no_type_names(said);
  }
}

}  // namespace
