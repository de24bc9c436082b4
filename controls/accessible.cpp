#include "controls/accessible.h"

#include <dlfcn.h>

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

bool announce_to_readers(Gtk::Widget& control, const std::string& text) {
  // Looked up in the GTK that runs, whatever GTK the program was built with.
  using Announce = void (*)(GtkAccessible*, const char*, int);
  constexpr int kPolite = 1;  // GTK_ACCESSIBLE_ANNOUNCEMENT_PRIORITY_MEDIUM
  static const auto toolkit = gtk_get_minor_version() >= 14
                                  ? reinterpret_cast<Announce>(dlsym(RTLD_DEFAULT, "gtk_accessible_announce"))
                                  : nullptr;
  if (toolkit) toolkit(GTK_ACCESSIBLE(control.gobj()), text.c_str(), kPolite);
  return toolkit;
}
