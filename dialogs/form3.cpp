#include "dialogs/form3.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerfocus.h>

#include <cstdint>
#include <iterator>

#include "controls/accessible.h"
#include "controls/dialog_layout.h"

namespace {

// The list of colours, in list order. The swatch shows the preview colour; the
// main window gets the applied one, which differs only for the reds.
struct ListedColour {
  const char* name;
  std::uint32_t preview;  // 0xRRGGBB
  std::uint32_t applied;
};

// clang-format off
constexpr ListedColour kColours[] = {
    // name        preview   applied
    {"Gris1",      0xE0E0E0, 0xE0E0E0},
    {"Gris2",      0x808080, 0x808080},
    {"Rojo1",      0xFF0000, 0xFF8080},
    {"Rojo2",      0xC00000, 0xFF0000},
    {"Naranja1",   0xFFC080, 0xFFC080},
    {"Naranja2",   0xFF8000, 0xFF8000},
    {"Amarillo1",  0xFFFFC0, 0xFFFFC0},
    {"Amarillo2",  0xFFFF80, 0xFFFF80},
    {"Verde1",     0xC0FFC0, 0xC0FFC0},
    {"Verde2",     0x80FF80, 0x80FF80},
    {"Azul1",      0x80FFFF, 0x80FFFF},
    {"Azul2",      0x8080FF, 0x8080FF},
    {"Rosa1",      0xFFC0FF, 0xFFC0FF},
    {"Rosa2",      0xFF80FF, 0xFF80FF},
    {"Blanco",     0xFFFFFF, 0xFFFFFF},
    {"Negro",      0x000000, 0x000000},
};
// clang-format on

// The button inside the combo box that opens its list.
Gtk::Widget* list_button(Gtk::Widget& widget) {
  if (GTK_IS_TOGGLE_BUTTON(widget.gobj())) return &widget;
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
    if (auto* found = list_button(*child)) return found;
  return nullptr;
}

// The listed colour at the selected position, or nullptr when none is selected.
const ListedColour* selected(const Gtk::ComboBox& combo) {
  int position = combo.get_active_row_number();
  if (position < 0 || position >= int(std::size(kColours))) return nullptr;
  return &kColours[position];
}

}  // namespace

Form3::Form3(const Backdrop& form) : DialogFrame("Color", 7920, 2415), form_(form) {
  // clang-format off
  lay_out({
      // control  container  left  top   width  height  shown  tab
      {Frame2,    client(),  {120,  240,  7695,  1095},  true,  0},
      {Command1,  client(),  {2520, 1560, 2895,  735},   true,  2},
      {Combo1,    Frame2,    {240,  480,  975,   315},   true,  1},
      {Shape1,    Frame2,    {1320, 360,  6135,  495},   true,  -1},
  });
  // clang-format on
  // Too narrow for "---Color---" at the usual size: see the style of the class.
  Combo1.add_css_class("narrow-list");
  for (const auto& colour : kColours) Combo1.append(colour.name);
  Combo1.get_entry()->set_text("---Color---");
  read_as_one_list();
  // The text it selects all of when the focus comes in shows plain once the
  // focus leaves, as a list's box does: left selected, it read grey on grey.
  auto leaving = Gtk::EventControllerFocus::create();
  leaving->signal_leave().connect([this] {
    auto* entry = Combo1.get_entry();
    entry->select_region(entry->get_position(), entry->get_position());
  });
  Combo1.get_entry()->add_controller(leaving);
  // The text's line as high as its font, in the middle of the box: given the
  // box's whole height, GTK 4.18 draws the text against its top border.
  gtk_widget_set_valign(GTK_WIDGET(gtk_editable_get_delegate(GTK_EDITABLE(Combo1.get_entry()->gobj()))),
                        GTK_ALIGN_CENTER);

  Combo1.signal_changed().connect(sigc::mem_fun(*this, &Form3::on_Combo1_change));
  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form3::on_Command1_click));
  Timer1 = Glib::signal_timeout().connect(
      [this] {
        on_Timer1_timer();
        return true;
      },
      50);
  // The keyboard goes to the list once the dialog is active. Given before,
  // GTK 4.8 tells readers of no focus, and of the dialog's activation while
  // the dialog is not yet showing, which Orca 43 passes over: it opened with
  // neither its name nor its list heard.
  first_active_ = property_is_active().signal_changed().connect([this] {
    if (!is_active()) return;
    first_active_.disconnect();
    Combo1.grab_focus();
  });
}

Form3::~Form3() {
  Timer1.disconnect();
  first_active_.disconnect();
}

// The box holds the keyboard, so it is what a reader meets: it is given the
// list's role and the frame's name. The list around it and the button that
// opens it are out of a reader's way, or each was read as a list or a button
// of its own; the button also leaves the Tab order, as the box's keys open the
// list (Alt+Down) and step through it (Up, Down).
void Form3::read_as_one_list() {
  auto* box = Combo1.get_entry();
  set_accessible_role(Combo1, GTK_ACCESSIBLE_ROLE_GENERIC);
  set_accessible_role(*box, GTK_ACCESSIBLE_ROLE_COMBO_BOX);
  set_accessible_name(*box, "Color");
  if (auto* button = list_button(Combo1)) {
    // Its role first: GTK 4.8 fixes it once its focus has changed.
    set_accessible_role(*button, GTK_ACCESSIBLE_ROLE_PRESENTATION);
    hide_decorations(*button);
    button->set_focusable(false);
  }
}

void Form3::on_Timer1_timer() {
  if (auto* colour = selected(Combo1)) Shape1.set_fill_color(rgb(colour->preview));
}

// A reader speaks neither a list box's new text nor, on GTK 4.18, its text
// when the keyboard comes back to it, but it speaks the box's description as
// it changes and after the box's name: the description is the colour that
// "Aceptar" would apply, which the list has put in the box.
void Form3::on_Combo1_change() {
  auto* colour = selected(Combo1);
  set_accessible_description(*Combo1.get_entry(), colour ? colour->name : "");
}

void Form3::on_Command1_click() {
  if (auto* colour = selected(Combo1)) form_.client.set_background(rgb(colour->applied));
  form_.Image1.set_visible(false);
  form_.Image2.set_visible(false);
  form_.Image3.set_visible(false);
  form_.Image4.set_visible(false);
  close();
}
