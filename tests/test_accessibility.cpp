#include <gdkmm/device.h>
#include <gdkmm/display.h>
#include <gdkmm/seat.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/passwordentry.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/form1.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "controls/accessible.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "dialogs/form7.h"
#include "history/form4.h"
#include "history/module1.h"
#include "tests/accessible_reader.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

using Node = AccessibleNode;

int count(const std::vector<Node>& nodes, const std::string& role, const std::string& name) {
  return std::count_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.role == role && n.name == name; });
}

TEST(Accessibility, EveryControlHasASpanishNameThatSaysItsPane) {
  if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
  FakeBrowsers fakes;
  Form1 form(fakes.factory());
  form.present();
  form.menu("MENU_VER")->activate();
  run_main_loop_until([&] { return form.history_dialog() && form.history_dialog()->get_mapped(); });
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";

  struct Expected {
    std::string role;
    const char* name;
    int how_many;
  };
  // clang-format off
  const Expected kNamed[] = {
      {role("PUSH_BUTTON"), "Atrás", 2},      {role("PUSH_BUTTON"), "Adelante", 2},
      {role("PUSH_BUTTON"), "Actualizar", 2}, {role("PUSH_BUTTON"), "Detener", 2},
      {role("PUSH_BUTTON"), "Ir", 2},         {role("TEXT"), "Dirección del panel 1", 1},
      {role("TEXT"), "Dirección del panel 2", 1},
      {role("PUSH_BUTTON"), "Aceptar", 1},    {role("PUSH_BUTTON"), "Borrar historial", 1},
  };
  // clang-format on
  for (const auto& e : kNamed) EXPECT_EQ(count(nodes, e.role, e.name), e.how_many) << e.role << " " << e.name;
  auto named = [&](const std::string& name) {
    return std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.name == name; });
  };
  EXPECT_TRUE(named("Página del panel 1"));
  EXPECT_TRUE(named("Página del panel 2"));
  EXPECT_TRUE(named("Norvex Explorer"));
  EXPECT_TRUE(named("Historial"));
}

int count_described(const std::vector<Node>& nodes, const std::string& role, const std::string& name,
                    const std::string& description) {
  return std::count_if(nodes.begin(), nodes.end(), [&](const Node& n) {
    return (role.empty() || n.role == role) && n.name == name && n.description == description;
  });
}

// Both panes' controls read alike by their names, as they show; what a reader
// says after the name tells whose they are.
TEST(Accessibility, EachPanesControlsSayWhichPaneTheyAreOf) {
  if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
  FakeBrowsers fakes;
  Form1 form(fakes.factory());
  form.present();
  run_main_loop_until([&] { return form.get_mapped(); });
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  for (const std::string pane : {"1", "2"}) {
    SCOPED_TRACE("pane " + pane);
    const std::string whose = "del panel " + pane;
    struct Expected {
      std::string role;  // empty: the page, whose role the running toolkit decides
      std::string name;
    };
    // clang-format off
    const Expected kControls[] = {
        {role("TEXT"), "Dirección del panel " + pane}, {role("PUSH_BUTTON"), "Ir"},
        {role("PUSH_BUTTON"), "Atrás"},                {role("PUSH_BUTTON"), "Adelante"},
        {role("PUSH_BUTTON"), "Actualizar"},           {role("PUSH_BUTTON"), "Detener"},
        {"", "Página del panel " + pane},
    };
    // clang-format on
    for (const auto& e : kControls) EXPECT_EQ(count_described(nodes, e.role, e.name, whose), 1) << e.name;
  }
  // The buttons' captions are unchanged: the pane is only in the description.
  EXPECT_EQ(form.Command1.get_label(), "Ir");
  EXPECT_EQ(form.Command2.get_label(), "Ir");
}

// A download's question as a screen reader meets it: a dialog named
// "Descarga", its question read as text, its two buttons by their captions.
TEST(Accessibility, TheDownloadQuestionReadsAsADialogWithItsQuestionAndButtons) {
  if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
  FakeBrowsers fakes;
  Form1 form(fakes.factory());
  form.present();
  fakes.made.at(0)->offer(1, {"informe.pdf", "127.0.0.1", 1200000});
  run_main_loop_until([] { return shown_download_panel() && shown_download_panel()->get_mapped(); });
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  EXPECT_EQ(count(nodes, role("DIALOG"), "Descarga"), 1);
  EXPECT_EQ(count(nodes, role("LABEL"), "¿Guardar «informe.pdf» (1,2 MB) de 127.0.0.1?"), 1);
  EXPECT_EQ(count(nodes, role("PUSH_BUTTON"), "Guardar"), 1);
  EXPECT_EQ(count(nodes, role("PUSH_BUTTON"), "Cancelar"), 1);
}

// The main window with every dialog open at once.
class AllWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
    form.present();
    for (auto* menu : {"MENU_VER", "MENU_IMAGEN", "MENU_COLOR", "MENU_TITULO", "MENU_ACERCA", "MENU_CREADO"})
      form.menu(menu)->activate();
    run_main_loop_until([&] {
      for (Gtk::Window* dialog :
           std::initializer_list<Gtk::Window*>{form.history_dialog(), form.picture_dialog(), form.colour_dialog(),
                                               form.title_dialog(), form.about_dialog(), form.credits_dialog()})
        if (!dialog || !dialog->get_mapped()) return false;
      return true;
    });
  }

  FakeBrowsers fakes;
  Form1 form{fakes.factory()};
};

// A name a reader would speak that is only the toolkit's name for a type.
bool is_type_name(const std::string& name) {
  static const std::regex kTypeName(R"(^(gtkmm__)?(Gtk|Gdk|WebKit|Norvex)[A-Z]\w*$|gtkmm__|CustomObject)");
  return std::regex_search(name, kTypeName);
}

TEST_F(AllWindowsTest, NoObjectIsNamedAfterATypeAndEveryAnnouncedOneHasAName) {
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  // Roles a screen reader announces by the object's name; the toolkit lays
  // out only what is shown. A label without text has nothing to say.
  // clang-format off
  const std::set<std::string> kAnnounced = {
      role("PUSH_BUTTON"), role("TOGGLE_BUTTON"), role("TEXT"),         role("COMBO_BOX"), role("IMAGE"),           role("MENU"),
      role("MENU_ITEM"),   role("MENU_BAR"),      role("FRAME"),        role("DIALOG"),    role("RADIO_BUTTON"),    role("CHECK_BOX"),
      role("ENTRY"),       role("PAGE_TAB"),      role("CHECK_MENU_ITEM"), role("RADIO_MENU_ITEM"),
  };
  // clang-format on
  for (const auto& node : nodes) {
    EXPECT_FALSE(is_type_name(node.name)) << node.role << " named " << node.name;
    if (kAnnounced.count(node.role)) {
      EXPECT_FALSE(node.name.empty()) << "a " << node.role << " has no name";
    }
  }
}

// The role a reader gets for what a node of the given name is, or "" for none.
std::string role_of(const std::vector<Node>& nodes, const std::string& name) {
  auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.name == name; });
  return found == nodes.end() ? "" : found->role;
}

TEST_F(AllWindowsTest, FramesListAndPicturesAreNamedInSpanish) {
  // A named group of GTK's own, as the running GTK has a reader meet it: a
  // frame is a group, and the role a reader hears for it changed between
  // releases.
  Gtk::Window probes;
  Gtk::Box group;
  set_accessible_role(group, GTK_ACCESSIBLE_ROLE_GROUP);
  set_accessible_name(group, "Grupo de prueba");
  Gtk::Label inside("Texto de prueba");
  group.append(inside);
  probes.set_child(group);
  probes.present();
  run_main_loop_until([&] { return probes.get_mapped(); });
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  const std::string a_group = role_of(nodes, "Grupo de prueba");
  ASSERT_FALSE(a_group.empty()) << "a named group is not read";
  struct Expected {
    std::string role;
    const char* name;
  };
  // clang-format off
  const Expected kNamed[] = {
      {a_group, "Historial"},             {a_group, "Imagen"},                 {a_group, "Color"},
      {a_group, "Título"},                {role("COMBO_BOX"), "Color"},        {role("IMAGE"), "Fondo: Imagen4"},
      {role("IMAGE"), "Título: Titulo1"}, {role("MENU_BAR"), "Menú"},
  };
  // clang-format on
  for (const auto& e : kNamed) EXPECT_GE(count(nodes, e.role, e.name), 1) << e.role << " " << e.name;
}

// The colour list is one list to a reader, with nothing inside it to read
// again: neither a list around the box nor its text nor its button.
TEST_F(AllWindowsTest, TheColourListIsOneListWithNoPartsOfItsOwn) {
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  auto dialog = std::find_if(nodes.begin(), nodes.end(),
                             [&](const Node& n) { return n.role == role("DIALOG") && n.name == "Color"; });
  ASSERT_NE(dialog, nodes.end()) << "no dialog Color";
  auto end = std::find_if(dialog + 1, nodes.end(), [&](const Node& n) { return n.depth <= dialog->depth; });
  std::vector<Node> in_dialog(dialog + 1, end);
  auto is_list = [&](const Node& n) { return n.role == role("COMBO_BOX"); };
  EXPECT_EQ(std::count_if(in_dialog.begin(), in_dialog.end(), is_list), 1);
  EXPECT_EQ(count(in_dialog, role("COMBO_BOX"), "Color"), 1);
  auto list = std::find_if(in_dialog.begin(), in_dialog.end(), is_list);
  ASSERT_NE(list, in_dialog.end());
  auto after = std::find_if(list + 1, in_dialog.end(), [&](const Node& n) { return n.depth <= list->depth; });
  EXPECT_EQ(after, list + 1) << "the list holds " << (list + 1)->role << " " << (list + 1)->name;
  for (const auto& node : in_dialog)
    for (const std::string& part : {role("TEXT"), role("PUSH_BUTTON"), role("TOGGLE_BUTTON")})
      EXPECT_FALSE(node.role == part && node.name != "Aceptar" && node.name != "Cerrar")
          << "a part of the list reads as " << node.role << " " << node.name;
}

// A pane's question as a reader finds it: a dialog of its name with what lies
// in it. The panels lie over a page, away from the windows of the test above.
struct PanelCase {
  const char* what;
  const char* dialog;  // its name
  // Asks in pane 1; what is kept stays shown until the test ends.
  void (*ask)(FakeBrowser& pane, std::unique_ptr<engine::PageMessage>& message,
              std::unique_ptr<engine::LoginRequest>& login);
  // Caps Lock is on while the user is in the login's password box.
  bool caps_lock = false;
};

std::string many_lines() {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "Línea " + std::to_string(i) + "\n";
  return lines;
}

void message(FakeBrowser& pane, engine::PageMessage::Kind kind, const std::string& text,
             std::unique_ptr<engine::PageMessage>& kept) {
  kept = pane.page_asks(
      kind, text, [](const auto&) {}, "nombre", true);
}

// clang-format off
const PanelCase kPanels[] = {
    {"alert", "Mensaje de la página",
     [](FakeBrowser& p, auto& m, auto&) { message(p, engine::PageMessage::Kind::Alert, "Hola", m); }},
    {"long_alert", "Mensaje de la página",
     [](FakeBrowser& p, auto& m, auto&) { message(p, engine::PageMessage::Kind::Alert, many_lines(), m); }},
    {"prompt", "Mensaje de la página",
     [](FakeBrowser& p, auto& m, auto&) { message(p, engine::PageMessage::Kind::Prompt, "¿Cómo se llama?", m); }},
    {"login", "Iniciar sesión",
     [](FakeBrowser& p, auto&, auto& l) { l = p.site_asks_login("Zona privada", false, true, [](const auto&) {}); }},
    {"login_caps_lock", "Iniciar sesión",
     [](FakeBrowser& p, auto&, auto& l) { l = p.site_asks_login("Zona privada", false, false, [](const auto&) {}); },
     true},
    {"download", "Descarga",
     [](FakeBrowser& p, auto&, auto&) { p.offer(1, {"informe.pdf", "127.0.0.1", 1200000}); }},
    {"download_saving", "Descarga",
     [](FakeBrowser& p, auto&, auto&) {
       p.offer(1, {"informe.pdf", "127.0.0.1", 1200000});
       if (auto* panel = shown_download_panel()) {
         EXPECT_TRUE(wait_until_ready(*panel));
         click(panel->Save);
       }
       p.progress(1, 540000, 1200000);
     }},
};
// clang-format on

void PrintTo(const PanelCase& panel, std::ostream* out) { *out << panel.what; }

class PanelReading : public QuestionOnFakesTest, public testing::WithParamInterface<PanelCase> {
 protected:
  void SetUp() override {
    if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
    QuestionOnFakesTest::SetUp();
    GetParam().ask(browser(1), message, login);
    Gtk::Widget* panel = nullptr;
    run_main_loop_until([&] {
      for (Gtk::Widget* shown :
           std::initializer_list<Gtk::Widget*>{shown_message_panel(), shown_login_panel(), shown_download_panel()})
        if (shown && shown->get_mapped()) panel = shown;
      return panel != nullptr;
    });
    ASSERT_NE(panel, nullptr) << "the pane showed no question";
    if (GetParam().caps_lock) press_caps_lock_in_password_box();
    ASSERT_TRUE(wait_for_frame(*panel));
    auto nodes = accessible_tree();
    auto dialog = std::find_if(nodes.begin(), nodes.end(),
                               [&](const Node& n) { return n.role == role("DIALOG") && n.name == GetParam().dialog; });
    ASSERT_NE(dialog, nodes.end()) << "no dialog " << GetParam().dialog;
    auto end = std::find_if(dialog + 1, nodes.end(), [&](const Node& n) { return n.depth <= dialog->depth; });
    in_panel.assign(dialog + 1, end);
  }

  void TearDown() override {
    // The lock is the display's, for every test after this one.
    if (caps_lock_pressed_) {
      xdotool({"key", "Caps_Lock"});
      run_main_loop_until([&] { return !keyboard()->get_caps_lock_state(); });
      EXPECT_FALSE(keyboard()->get_caps_lock_state()) << "Caps Lock stayed on";
    }
    QuestionOnFakesTest::TearDown();
  }

  static Glib::RefPtr<Gdk::Device> keyboard() {
    return Gdk::Display::get_default()->get_default_seat()->get_keyboard();
  }

  // Until the box shows the sign that Caps Lock is on.
  void press_caps_lock_in_password_box() {
    auto& box = shown_login_panel()->Password;
    box.grab_focus();
    xdotool({"key", "Caps_Lock"});
    caps_lock_pressed_ = true;
    auto sign_shown = [&] {
      for (auto* part = box.get_first_child(); part; part = part->get_next_sibling())
        if (GTK_IS_IMAGE(part->gobj()) && part->get_mapped()) return true;
      return false;
    };
    run_main_loop_until(sign_shown);
    ASSERT_TRUE(sign_shown()) << "the password box shows no sign of Caps Lock";
  }

  std::vector<Node> in_panel;  // what the reader finds inside the dialog

 private:
  bool caps_lock_pressed_ = false;
};

TEST_P(PanelReading, NothingInItIsNamedAfterATypeAndEveryAnnouncedPartHasAName) {
  ASSERT_FALSE(in_panel.empty());
  const std::set<std::string> kAnnounced = {role("PUSH_BUTTON"), role("TEXT"),       role("PASSWORD_TEXT"),
                                            role("CHECK_BOX"),   role("SCROLL_BAR"), role("PROGRESS_BAR"),
                                            role("ENTRY"),       role("IMAGE"),      role("ALERT")};
  for (const auto& node : in_panel) {
    EXPECT_FALSE(is_type_name(node.name)) << node.role << " named " << node.name;
    if (kAnnounced.count(node.role)) {
      EXPECT_FALSE(node.name.empty()) << "a " << node.role << " has no name";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelReading, testing::ValuesIn(kPanels),
                         [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.what); });

// How the password box's Caps Lock sign reads, as the running GTK makes it:
// an image, or an alert, which a reader speaks as soon as it shows.
std::string caps_lock_sign_role(Gtk::PasswordEntry& box) {
  for (auto* part = box.get_first_child(); part; part = part->get_next_sibling()) {
    if (!GTK_IS_IMAGE(part->gobj())) continue;
    switch (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(part->gobj()))) {
      case GTK_ACCESSIBLE_ROLE_IMG: return role("IMAGE");
      case GTK_ACCESSIBLE_ROLE_ALERT: return role("ALERT");
      default: return "a role a reader does not announce";
    }
  }
  return "no sign at all";
}

int count_in(const std::vector<Node>& nodes, const std::string& role) {
  return std::count_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.role == role; });
}

// What is typed there is not spoken: the reader knows it for a password, and
// hears when Caps Lock is on there.
TEST_P(PanelReading, OnlyTheLoginsPasswordBoxReadsAsAPasswordAndTellsOfCapsLock) {
  const bool login_panel = std::string(GetParam().what).starts_with("login");
  EXPECT_EQ(count(in_panel, role("PASSWORD_TEXT"), "Contraseña"), login_panel ? 1 : 0);
  EXPECT_EQ(count_in(in_panel, role("PASSWORD_TEXT")), login_panel ? 1 : 0);
  EXPECT_EQ(count(in_panel, role("TEXT"), "Contraseña"), 0) << "the password box reads as plain text";
  if (login_panel) {
    EXPECT_EQ(count(in_panel, role("TEXT"), "Usuario"), 1);
  }
  if (GetParam().caps_lock) {
    ASSERT_NE(shown_login_panel(), nullptr);
    auto sign = caps_lock_sign_role(shown_login_panel()->Password);
    EXPECT_EQ(count(in_panel, sign, "Bloq Mayús activado"), 1) << "Caps Lock on is not told as " << sign;
  }
}

// A message that fits has no scroll bar to speak of; a long one is there to
// read whole, with the one bar that scrolls it.
TEST_P(PanelReading, AMessageHasAScrollBarOnlyWhileItScrollsAndReadsWhole) {
  const std::string what = GetParam().what;
  EXPECT_EQ(count_in(in_panel, role("SCROLL_BAR")), what == "long_alert" ? 1 : 0);
  if (what == "long_alert") {
    ASSERT_NE(shown_message_panel(), nullptr);
    auto text = shown_message_panel()->Message.get_text().raw();
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(count(in_panel, role("LABEL"), text), 1) << "the long message cannot be read whole";
  }
}

// Runs of spaces read as one, as a reader speaks them.
std::string spoken(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST_F(AllWindowsTest, TheLabelsReadTheTextTheyShow) {
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  EXPECT_EQ(count(nodes, role("LABEL"),
                  "Norvex explorer es un navegador de internet con el que podrás buscar las páginas de internet que "
                  "quieras y además podrás ver dos páginas a la vez."),
            1);
  EXPECT_EQ(count(nodes, role("LABEL"), "Navegador web creado por: Irene Soler Castañeda 2º B Bachillerato"), 1);
}

TEST_F(AllWindowsTest, TheHistoryLabelReadsAsFarAsItShowsAndFollowsTheText) {
  for (int i = 0; i < 200; ++i) Module1::TextoHistorial.append_entry("sitio" + std::to_string(i) + ".example");
  auto history = spoken(Module1::TextoHistorial.str());
  auto& label = form.history_dialog()->Label1;
  auto readable = label.readable_text();
  ASSERT_FALSE(readable.empty());
  EXPECT_TRUE(history.starts_with(readable)) << readable;
  EXPECT_LT(readable.size(), history.size()) << "the label cannot show 200 entries";
  // The last line it reads is one the label shows: the next entry would lie below it.
  EXPECT_NE(readable.find("sitio20.example"), std::string::npos) << readable;
  auto nodes = accessible_tree();
  EXPECT_EQ(count(nodes, role("LABEL"), readable), 1);

  form.menu("MENU_BORRAR")->activate();
  Module1::TextoHistorial.append_entry("otra.example");
  nodes = accessible_tree();
  EXPECT_EQ(count(nodes, role("LABEL"), "otra.example"), 1);
  Module1::TextoHistorial.clear();
}

}  // namespace
