#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/window.h>

#include <functional>
#include <initializer_list>

#include "controls/twip_canvas.h"

// One line of a dialog's definition: a control, the container it sits in, its
// rectangle in twips relative to that container, whether it shows at opening,
// and its tab index (-1: takes no focus).
struct Placement {
  Gtk::Widget& control;
  TwipCanvas& container;
  TwipRect rect;
  bool shown;
  int tab_index;
};

// Adds the controls in the listed order, so each container stacks them top
// first, and gives every container the Tab order of its own controls. Screen
// readers skip the decorations inside the controls.
void lay_out(std::initializer_list<Placement> definition);

// An option button's click: it comes when the option becomes selected, never
// when it is cleared.
void connect_click(Gtk::CheckButton& option, std::function<void()> handler);
