#pragma once

#include <gtkmm/box.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "app/twip_canvas.h"

// The frame every window of the program has: a fixed single border that the
// user cannot resize, a caption, and the given title buttons (":close" or
// ":minimize,close"); no maximise button.
inline void set_fixed_border(Gtk::Window& window, const Glib::ustring& caption, Gtk::HeaderBar& title_bar,
                             const Glib::ustring& buttons) {
  window.set_title(caption);
  window.set_resizable(false);
  // Closing only hides the window; its owner then discards it.
  window.set_hide_on_close(true);
  title_bar.set_decoration_layout(buttons);
  window.set_titlebar(title_bar);
}
