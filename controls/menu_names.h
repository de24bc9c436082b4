#pragma once

#include <gtkmm/widget.h>

// The toolkit would name a menu bar's menus and their pages after its own
// types: a screen reader says each menu's title instead, and a submenu's
// entry for its page. Walks the toolkit's own parts of the menus, once they
// are built.
void name_menus_for_readers(Gtk::Widget& menu_bar);
