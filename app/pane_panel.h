#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <initializer_list>
#include <string>

#include "controls/page_layer.h"

// A panel over one pane's page: the page's message, a site's login, a
// download and the question before a saved program is opened. Each looks as
// the pane's questions do, a screen reader takes it for a dialog of its
// title, its parts stand one under the other with its buttons at the end,
// and it comes off the page when it goes.
class PanePanel : public Gtk::Box {
 public:
  // Takes the panel off its pane's page, whatever waited behind it coming up.
  void release() {
    if (auto* layer = this->layer()) layer->release(*this);
  }

 protected:
  // The layer of the pane's page the panel is over; null once it is off.
  PageLayer* layer() { return dynamic_cast<PageLayer*>(get_parent()); }

  explicit PanePanel(const std::string& title);

  // The parts one under the other, then the buttons in a row at the end;
  // screen readers say the panel with the part it is described by.
  void lay_out(std::initializer_list<Gtk::Widget*> parts, std::initializer_list<Gtk::Button*> buttons,
               Gtk::Widget& described_by);

  // A text of some lines, read from the left.
  static void wrap(Gtk::Label& label);

  // The box of the parts and the row of buttons, for a panel that changes its shape.
  Gtk::Box& content() { return content_; }
  Gtk::Box& buttons() { return buttons_; }

 private:
  Gtk::Box content_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
};
