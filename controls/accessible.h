#pragma once

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <string>

// What a screen reader says of a control: its name, and its role, which a
// control takes only while it is being built, before any reader has asked.
void set_accessible_name(Gtk::Widget& control, const std::string& name);
void set_accessible_role(Gtk::Widget& control, GtkAccessibleRole role);
// What a reader says after a control's name and role, such as whose it is.
void set_accessible_description(Gtk::Widget& control, const std::string& description);

// A dialog window is read as a dialog: a screen reader then says its texts
// along with its name, also those that take no focus.
void read_as_dialog(Gtk::Widget& window);

// The toolkit's own drawings inside a control (an option's round mark, a
// list's arrow) and plain drawn shapes have no role of their own, so a reader
// would name them after their type: readers are told to skip them.
void hide_decorations(Gtk::Widget& control);

// A window described by the text of one of its labels: readers say it with
// the window's name, as that label takes no focus of its own.
void describe_by(Gtk::Widget& window, Gtk::Widget& label);

// Tells a screen reader what to say of a change, wherever its user is, as the
// control's own message. GTK passes such messages on from 4.14; before, this
// says nothing and answers false, and the caller shows the change where a
// reader meets it.
bool announce_to_readers(Gtk::Widget& control, const std::string& text);
