#include "app/pane_panel.h"

#include "controls/accessible.h"

PanePanel::PanePanel(const std::string& title) : Gtk::Box(Gtk::Orientation::VERTICAL) {
  read_as_dialog(*this);
  set_accessible_name(*this, title);
  add_css_class("background");
  add_css_class("frame");
  add_css_class("pane-question");
  set_margin(12);
  set_size_request(420, -1);
}

void PanePanel::lay_out(std::initializer_list<Gtk::Widget*> parts, std::initializer_list<Gtk::Button*> buttons,
                        Gtk::Widget& described_by) {
  buttons_.set_halign(Gtk::Align::END);
  for (auto* button : buttons) buttons_.append(*button);
  content_.set_margin(18);
  for (auto* part : parts) content_.append(*part);
  content_.append(buttons_);
  append(content_);
  describe_by(*this, described_by);
}

void PanePanel::wrap(Gtk::Label& label) {
  label.set_xalign(0);
  label.set_wrap(true);
  label.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  label.set_max_width_chars(50);
}
