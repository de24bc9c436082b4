#pragma once

#include <gtkmm/widget.h>

// The toolkit would name a menu bar's menus and their pages after its own
// types: a screen reader says each menu's title instead, a submenu's entry
// for a submenu, and passes over the pages, which only hold the entries.
// Walks the toolkit's own parts of the menus, once they are built.
void name_menus_for_readers(Gtk::Widget& menu_bar);

// The pages of a menu's stack, which a screen reader passes over.
void leave_pages_unnamed(GtkStack* stack);
