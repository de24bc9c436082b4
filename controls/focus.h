#pragma once

#include <gtkmm/root.h>
#include <gtkmm/widget.h>

// Whether the window's keyboard is on the widget or on something inside it.
inline bool has_focus_within(const Gtk::Widget& widget) {
  auto& control = const_cast<Gtk::Widget&>(widget);
  auto* root = control.get_root();
  auto* focus = root ? root->get_focus() : nullptr;
  return focus && (focus == &control || focus->is_ancestor(control));
}
