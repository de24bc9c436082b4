#include "app/form1.h"

#include <gtk/gtk.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/find_bar.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "controls/accessible.h"
#include "controls/focus.h"
#include "controls/menu_names.h"
#include "controls/window_frame.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "dialogs/form7.h"
#include "history/form4.h"
#include "history/module1.h"

namespace {

Gtk::Widget& widget_of(Gtk::Widget& control) { return control; }
Gtk::Widget& widget_of(BrowserControl<engine::Browser>& browser) { return browser.widget(); }

template <auto Control>
Gtk::Widget& the(Form1& form) {
  return widget_of(form.*Control);
}

struct ControlDefinition {
  const char* name;
  Gtk::Widget& (*control)(Form1&);
  TwipRect rect;
  bool at_start;  // enabled for buttons and text boxes, visible for images
  int tab_index;  // -1: takes no focus
};

// The controls of Form1, from the top of the stacking order to the bottom.
// Every windowed control lies above every image.
// clang-format off
const ControlDefinition kControls[] = {
    // name          control                     left  top    width  height  at start  tab
    {"Command6",    the<&Form1::Command6>,    {2880, 120, 735, 495},       true,  9},
    {"Command5",    the<&Form1::Command5>,    {2040, 120, 735, 495},       true,  8},
    {"Command4",    the<&Form1::Command4>,    {1200, 120, 735, 495},       false, 7},
    {"Command3",    the<&Form1::Command3>,    {360, 120, 735, 495},        false, 6},
    {"Command1",    the<&Form1::Command1>,    {3840, 840, 375, 255},       true,  2},
    {"Text1",       the<&Form1::Text1>,       {360, 840, 3495, 285},       true,  1},
    {"WebBrowser1", the<&Form1::WebBrowser1>, {360, 1440, 14655, 9015},    true,  0},
    {"WebBrowser2", the<&Form1::WebBrowser2>, {360, 1440, 14655, 9015},    true,  3},
    {"Text2",       the<&Form1::Text2>,       {360, 840, 3495, 285},       true,  4},
    {"Command2",    the<&Form1::Command2>,    {3840, 840, 375, 255},       true,  5},
    {"Command7",    the<&Form1::Command7>,    {360, 120, 735, 495},        false, 12},
    {"Command8",    the<&Form1::Command8>,    {1200, 120, 735, 495},       false, 13},
    {"Command9",    the<&Form1::Command9>,    {2040, 120, 735, 495},       true,  10},
    {"Command10",   the<&Form1::Command10>,   {2880, 120, 735, 495},       true,  11},
    {"Image7",      the<&Form1::Image7>,      {5880, 0, 3000, 1395},       true,  -1},
    {"Image6",      the<&Form1::Image6>,      {4560, 0, 6300, 1395},       false, -1},
    {"Image5",      the<&Form1::Image5>,      {3960, 0, 7560, 1395},       false, -1},
    {"Image3",      the<&Form1::Image3>,      {0, -480, 15360, 11520},     false, -1},
    {"Image2",      the<&Form1::Image2>,      {0, 0, 15360, 11520},        false, -1},
    {"Image1",      the<&Form1::Image1>,      {0, 0, 15360, 11520},        false, -1},
    {"Image4",      the<&Form1::Image4>,      {0, 0, 15360, 11520},        true,  -1},
};
// clang-format on

constexpr double kClientWidth = 15210;
constexpr double kClientHeight = 10980;

}  // namespace

// The menu bar, in order; an entry without a command opens its menu, and "-"
// is a separator line.
enum class Check { None, Unchecked, Checked };
struct Form1::MenuEntry {
  const char* name;
  const char* caption;
  const char* under;  // nullptr: on the menu bar
  Check check;
  void (Form1::*command)();
};

// clang-format off
const Form1::MenuEntry Form1::kMenu[] = {
    // name               caption                      under                checked at start  command
    {"MENU_ARCHIVO",      "Archivo",                   nullptr,             Check::None,      nullptr},
    {"MENU_SALIR",        "Salir",                     "MENU_ARCHIVO",      Check::None,      &Form1::on_MENU_SALIR_click},
    {"MENU_HISTORIAL",    "Historial",                 nullptr,             Check::None,      nullptr},
    {"MENU_VER",          "Ver historial",             "MENU_HISTORIAL",    Check::None,      &Form1::on_MENU_VER_click},
    {"MENU_RAYA",         "-",                         "MENU_HISTORIAL",    Check::None,      nullptr},
    {"MENU_BORRAR",       "Borrar historial",          "MENU_HISTORIAL",    Check::None,      &Form1::on_MENU_BORRAR_click},
    {"MENU_PERSONALIZAR", "Personalizar",              nullptr,             Check::None,      nullptr},
    {"MENU_FONDO",        "Fondo",                     "MENU_PERSONALIZAR", Check::None,      nullptr},
    {"MENU_IMAGEN",       "Imagen",                    "MENU_FONDO",        Check::None,      &Form1::on_MENU_IMAGEN_click},
    {"MENU_COLOR",        "Color",                     "MENU_FONDO",        Check::None,      &Form1::on_MENU_COLOR_click},
    {"MENU_TITULO",       "Título",                    "MENU_PERSONALIZAR", Check::None,      &Form1::on_MENU_TITULO_click},
    {"MENU_PANTALLA",     "Pantalla",                  nullptr,             Check::None,      nullptr},
    {"MENU_NORMAL",       "Normal",                    "MENU_PANTALLA",     Check::Checked,   &Form1::on_MENU_NORMAL_click},
    {"MENU_DOS",          "Dividir en dos",            "MENU_PANTALLA",     Check::Unchecked, &Form1::on_MENU_DOS_click},
    {"MENU_AYUDA",        "Ayuda",                     nullptr,             Check::None,      nullptr},
    {"MENU_ACERCA",       "Acerca de Norvex Explorer", "MENU_AYUDA",        Check::None,      &Form1::on_MENU_ACERCA_click},
    {"MENU_CREADO",       "Creado por",                "MENU_AYUDA",        Check::None,      &Form1::on_MENU_CREADO_click},
};
// clang-format on

Form1::Form1(const BrowserFactory& make_browser, const Glib::ustring& start_address)
    : WebBrowser1(make_browser()), WebBrowser2(make_browser()), client_(kClientWidth, kClientHeight) {
  set_fixed_border(*this, "Norvex Explorer", title_bar_, ":minimize,close");

  std::vector<std::pair<int, Gtk::Widget*>> tab_order;
  for (const auto& def : kControls) {
    Gtk::Widget& control = def.control(*this);
    control.set_name(def.name);
    client_.add_under(control, def.rect);
    if (dynamic_cast<Gtk::Picture*>(&control))
      control.set_visible(def.at_start);
    else
      control.set_sensitive(def.at_start);
    if (def.tab_index >= 0) tab_order.emplace_back(def.tab_index, &control);
  }
  std::sort(tab_order.begin(), tab_order.end());
  std::vector<Gtk::Widget*> order;
  for (auto& [index, control] : tab_order) order.push_back(control);
  client_.set_tab_order(order);

  Command6.add_css_class("black-face");
  Command10.add_css_class("black-face");
  Text1.set_activates_default(true);
  Text2.set_activates_default(true);
  set_default_widget(Command1);

  pane1_ = std::make_unique<Pane>(*WebBrowser1, Text1, Command1, Command3, Command4, Command5, Command6);
  pane2_ = std::make_unique<Pane>(*WebBrowser2, Text2, Command2, Command7, Command8, Command9, Command10);
  name_for_assistive_technologies(*pane1_, WebBrowser1.widget(), "1");
  name_for_assistive_technologies(*pane2_, WebBrowser2.widget(), "2");
  // A page's questions and download offers show over its own page, marked
  // on its pane's address box, and the find the user opens in it at its
  // foot. A question takes the keyboard only from a user already on that
  // page or its questions, never from the box or the buttons, and pane 2's
  // only while it is in sight.
  for (auto [control, pane, number] :
       {std::tuple{&WebBrowser1, pane1_.get(), "1"}, std::tuple{&WebBrowser2, pane2_.get(), "2"}}) {
    client_.set_opaque(control->widget());
    control->widget().signal_asking().connect(sigc::mem_fun(*pane, &Pane::on_page_asking));
    auto user_is_here = [control] { return user_is_in(control->widget()); };
    (*control)->set_page_messages(MessagePanel::over(control->widget(), user_is_here));
    (*control)->set_logins(LoginPanel::over(control->widget(), user_is_here));
    (*control)->set_downloads(downloads_.over(control->widget(), user_is_here));
    (*control)->set_find_bar(FindBar::over(control->widget(), std::string("Buscar en la página del panel ") + number));
    (*control)->set_in_sight([control] { return control->widget().in_sight(); });
  }
  show_questions_in_sight();
  // While both panes are in sight, a link can be sent from one to the other.
  for (auto panes :
       {std::pair{WebBrowser1.get(), WebBrowser2.get()}, std::pair{WebBrowser2.get(), WebBrowser1.get()}}) {
    auto* to = panes.second;
    panes.first->set_other_pane_offer([this] { return checked("MENU_DOS"); });
    panes.first->signal_open_in_other_pane().connect([to](const Glib::ustring& link) { to->Navigate2(link); });
  }

  build_menu_bar();
  name_menus_for_readers(menu_bar_);
  layout_.append(menu_bar_);
  layout_.append(client_);
  set_child(layout_);
  WebBrowser1->widget().grab_focus();

  Form_Load(start_address);
}

// Screen readers name the picture buttons by what they do, and tell the two
// panes' controls apart: each says whose it is after its name, which stays
// what it shows.
void Form1::name_for_assistive_technologies(Pane& pane, PageLayer& page, const std::string& number) {
  set_accessible_name(pane.back, "Atrás");
  set_accessible_name(pane.forward, "Adelante");
  set_accessible_name(pane.refresh, "Actualizar");
  set_accessible_name(pane.stop, "Detener");
  set_accessible_name(pane.address, "Dirección del panel " + number);
  page.set_reader_name("Página del panel " + number);
  const std::string whose = "del panel " + number;
  for (Gtk::Widget* control : {static_cast<Gtk::Widget*>(&pane.address), static_cast<Gtk::Widget*>(&pane.ir),
                               static_cast<Gtk::Widget*>(&pane.back), static_cast<Gtk::Widget*>(&pane.forward),
                               static_cast<Gtk::Widget*>(&pane.refresh), static_cast<Gtk::Widget*>(&pane.stop)})
    set_accessible_description(*control, whose);
  page.set_reader_description(whose);
}

Form1::~Form1() {
  // Take the controls off the window while they all still exist.
  unset_default_widget();
  unset_focus();
  unset_child();
}

void Form1::build_menu_bar() {
  // Entries go into the open section of their menu; a separator starts a new one.
  std::map<std::string, Glib::RefPtr<Gio::Menu>> menus;
  std::map<std::string, Glib::RefPtr<Gio::Menu>> sections;
  auto start_section = [&](const std::string& heading) {
    sections[heading] = Gio::Menu::create();
    menus.at(heading)->append_section(sections[heading]);
  };
  for (const auto& entry : kMenu) {
    auto parent = entry.under ? sections.at(entry.under) : menu_bar_model_;
    if (std::string_view(entry.caption) == "-") {
      start_section(entry.under);
    } else if (!entry.command) {
      menus[entry.name] = Gio::Menu::create();
      parent->append_submenu(entry.caption, menus[entry.name]);
      start_section(entry.name);
    } else {
      auto action = entry.check == Check::None
                        ? Gio::SimpleAction::create(entry.name)
                        : Gio::SimpleAction::create_bool(entry.name, entry.check == Check::Checked);
      action->signal_activate().connect(
          [this, command = entry.command](const Glib::VariantBase&) { (this->*command)(); });
      add_action(action);
      menu_actions_[entry.name] = action;
      parent->append(entry.caption, std::string("win.") + entry.name);
    }
  }
}

Form2* Form1::picture_dialog() const { return form2_.get(); }
Form3* Form1::colour_dialog() const { return form3_.get(); }
Form4* Form1::history_dialog() const { return form4_.get(); }
Form5* Form1::title_dialog() const { return form5_.get(); }
Form6* Form1::about_dialog() const { return form6_.get(); }
Form7* Form1::credits_dialog() const { return form7_.get(); }

bool Form1::checked(const std::string& name) const {
  bool state = false;
  menu(name)->get_state(state);
  return state;
}

void Form1::Form_Load(const Glib::ustring& start_address) {
  Text1.set_text(start_address);
  Text2.set_text(start_address);
  WebBrowser1->Navigate2(Text1.get_text());
  WebBrowser2->Navigate2(Text2.get_text());
  Module1::TextoHistorial.clear();
}

bool Form1::on_close_request() {
  // The program ends at once: nothing is asked or saved, and every dialog goes with it.
  set_visible(false);
  if (auto app = get_application()) app->quit();
  return true;
}

void Form1::on_MENU_SALIR_click() { close(); }

void Form1::on_MENU_VER_click() {
  auto& dialog = form4_.open();
  dialog.show_history();
}

void Form1::on_MENU_BORRAR_click() {
  if (auto* dialog = form4_.get()) dialog->Label1.set_text("");
  Module1::TextoHistorial.clear();
}

Backdrop Form1::backdrop() { return {client_, Image1, Image2, Image3, Image4, Image5, Image6, Image7}; }

void Form1::on_MENU_IMAGEN_click() { form2_.open(backdrop()); }
void Form1::on_MENU_COLOR_click() { form3_.open(backdrop()); }
void Form1::on_MENU_TITULO_click() { form5_.open(backdrop()); }
void Form1::on_MENU_ACERCA_click() { form6_.open(); }
void Form1::on_MENU_CREADO_click() { form7_.open(); }

void Form1::on_MENU_NORMAL_click() { apply_layout(kNormal); }
void Form1::on_MENU_DOS_click() { apply_layout(kDividirEnDos); }

void Form1::set_left_top(Gtk::Widget& control, double left, double top) {
  auto rect = client_.placement(control);
  rect.Left = left;
  rect.Top = top;
  client_.move(control, rect);
}

void Form1::apply_layout(const LayoutColumn& c) {
  menu("MENU_NORMAL")->change_state(c.normal_checked);
  menu("MENU_DOS")->change_state(c.dos_checked);
  WebBrowser1.set_Height(c.WebBrowser1.Height);
  WebBrowser1.set_Left(c.WebBrowser1.Left);
  WebBrowser1.set_Top(c.WebBrowser1.Top);
  WebBrowser1.set_Width(c.WebBrowser1.Width);
  set_left_top(Text1, c.Text1_Left, c.Text1_Top);
  set_left_top(Command1, c.Command1_Left, c.Command1_Top);
  WebBrowser2.set_Height(c.WebBrowser2.Height);
  WebBrowser2.set_Left(c.WebBrowser2.Left);
  WebBrowser2.set_Top(c.WebBrowser2.Top);
  WebBrowser2.set_Width(c.WebBrowser2.Width);
  set_left_top(Text2, c.Text2_Left, c.Text2_Top);
  set_left_top(Command2, c.Command2_Left, c.Command2_Top);
  for (auto [button, left] : {std::pair<Gtk::Widget*, double>{&Command7, c.Command7_Left},
                              {&Command8, c.Command8_Left},
                              {&Command9, c.Command9_Left},
                              {&Command10, c.Command10_Left}})
    set_left_top(*button, left, client_.placement(*button).Top);
  show_questions_in_sight();
}

bool Form1::user_is_in(const PageLayer& layer) { return layer.in_sight() && has_focus_within(layer); }

// Pane 1 lies above pane 2. Where it covers pane 2, pane 2's page and
// questions wait out of the keyboard's reach, Tab's included, until a
// layout shows them; then the user clicks or tabs into them.
void Form1::show_questions_in_sight() {
  auto top = WebBrowser1.placement();
  auto under = WebBrowser2.placement();
  bool covered = top.Left <= under.Left && top.Top <= under.Top && top.Left + top.Width >= under.Left + under.Width &&
                 top.Top + top.Height >= under.Top + under.Height;
  WebBrowser2.widget().set_in_sight(!covered);
}
