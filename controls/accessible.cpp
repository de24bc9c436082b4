#include "controls/accessible.h"

#include <gtkmm/entry.h>

void set_accessible_name(Gtk::Widget& control, const std::string& name) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(control.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

void set_accessible_description(Gtk::Widget& control, const std::string& description) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(control.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                 description.c_str(), -1);
}

void set_accessible_role(Gtk::Widget& control, GtkAccessibleRole role) {
  g_object_set(control.gobj(), "accessible-role", role, nullptr);
}

void read_as_dialog(Gtk::Widget& window) { set_accessible_role(window, GTK_ACCESSIBLE_ROLE_DIALOG); }

void hide_decorations(Gtk::Widget& control) {
  if (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(control.gobj())) == GTK_ACCESSIBLE_ROLE_WIDGET) {
    set_accessible_role(control, GTK_ACCESSIBLE_ROLE_PRESENTATION);
    return;
  }
  for (auto* part = control.get_first_child(); part; part = part->get_next_sibling()) hide_decorations(*part);
}

void describe_by(Gtk::Widget& window, Gtk::Widget& label) {
  gtk_accessible_update_relation(GTK_ACCESSIBLE(window.gobj()), GTK_ACCESSIBLE_RELATION_DESCRIBED_BY, label.gobj(),
                                 nullptr, -1);
}

namespace {
// The button inside a list's box that opens the list.
Gtk::Widget* list_button(Gtk::Widget& widget) {
  if (GTK_IS_TOGGLE_BUTTON(widget.gobj())) return &widget;
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
    if (auto* found = list_button(*child)) return found;
  return nullptr;
}

void say_value(Gtk::Entry& box) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(box.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, box.get_text().c_str(),
                                 -1);
}
}  // namespace

void read_as_one_list(Gtk::ComboBox& list, const std::string& name) {
  auto* box = list.get_entry();
  set_accessible_role(list, GTK_ACCESSIBLE_ROLE_GENERIC);
  set_accessible_role(*box, GTK_ACCESSIBLE_ROLE_COMBO_BOX);
  set_accessible_name(*box, name);
  say_value(*box);
  box->signal_changed().connect([box] { say_value(*box); });
  if (auto* button = list_button(list)) {
    // Its role first: GTK 4.8 fixes it once its focus has changed.
    set_accessible_role(*button, GTK_ACCESSIBLE_ROLE_PRESENTATION);
    hide_decorations(*button);
    button->set_focusable(false);
  }
}
