#pragma once

#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

// The frame every window of the program has: a fixed single border that the
// user cannot resize, a caption, and the given title buttons (":close" or
// ":minimize,close"); no maximise button. A caption wider than the client
// area ends in an ellipsis instead of widening the window.
void set_fixed_border(Gtk::Window& window, const Glib::ustring& caption, Gtk::HeaderBar& title_bar,
                      const Glib::ustring& buttons);
