#include "controls/ready_delay.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

ReadyDelay::ReadyDelay(Gtk::Widget& question, std::vector<Gtk::Button*> acting)
    : question_(question), acting_(std::move(acting)) {
  set_ready(false);
  question_signals_.push_back(question_.signal_map().connect([this] {
    // A window brought to the front takes the click that brought it there.
    if (auto* window = dynamic_cast<Gtk::Window*>(question_.get_root()))
      window_ = window->property_is_active().signal_changed().connect([this, window] {
        if (window->is_active()) restart();
      });
    restart();
  }));
  question_signals_.push_back(question_.signal_unmap().connect([this] {
    window_.disconnect();
    restart();
  }));
  question_signals_.push_back(question_.property_can_focus().signal_changed().connect([this] { restart(); }));
  restart();
}

ReadyDelay::~ReadyDelay() {
  for (auto& connection : question_signals_) connection.disconnect();
  timer_.disconnect();
  window_.disconnect();
}

void ReadyDelay::restart() {
  timer_.disconnect();
  set_ready(false);
  if (!question_.get_mapped() || !question_.get_can_focus()) return;
  timer_ = Glib::signal_timeout().connect(
      [this] {
        set_ready(true);
        return false;
      },
      kDelayMs);
}

void ReadyDelay::set_ready(bool ready) {
  ready_ = ready;
  for (auto* button : acting_) {
    if (ready)
      button->remove_css_class("not-ready");
    else
      button->add_css_class("not-ready");
    // Read as unavailable while it is: GTK sets this state only as the
    // button's sensitivity changes.
    if (button->get_sensitive())
      gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_DISABLED, !ready, -1);
  }
}
