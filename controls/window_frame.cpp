#include "controls/window_frame.h"

#include <gtkmm/label.h>

void set_fixed_border(Gtk::Window& window, const Glib::ustring& caption, Gtk::HeaderBar& title_bar,
                      const Glib::ustring& buttons) {
  window.set_title(caption);
  window.set_resizable(false);
  // Closing only hides the window; its owner then discards it.
  window.set_hide_on_close(true);
  title_bar.set_decoration_layout(buttons);
  auto* title = Gtk::make_managed<Gtk::Label>(caption);
  title->add_css_class("title");
  title->set_single_line_mode(true);
  title->set_ellipsize(Pango::EllipsizeMode::END);
  // Asks for no width of its own, and takes what the title bar has left.
  title->set_max_width_chars(1);
  title->set_hexpand(true);
  title_bar.set_title_widget(*title);
  window.set_titlebar(title_bar);
}
