#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/passwordentry.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/pane_panel.h"
#include "controls/page_layer.h"
#include "controls/ready_delay.h"

// A question the engine asks on a page's behalf, shown over that pane's page
// and nowhere else: the page waits for the answer, while the other pane, the
// address boxes, the buttons and the menus stay usable, and the pane can be
// sent elsewhere, which takes the question away. It takes the keyboard only
// from its own pane; from anywhere else the user clicks or tabs into it. Two
// buttons answer, the second by default. Only the first answer counts: the
// engine discards the question after it.
// Request is the engine's side of the question; Given, what the answer carries.
template <class Request, class Given>
class AnswerPanel : public PanePanel, public Request {
 public:
  void withdraw() override { release(); }

  // Shows each question, made as Panel, over the page of the layer; it takes
  // the keyboard when user_is_here() says the user is in that pane.
  template <class Panel>
  static typename Request::Show over(PageLayer& layer, std::function<bool()> user_is_here) {
    return [&layer, user_is_here = std::move(user_is_here)](auto... asked) -> std::unique_ptr<Request> {
      auto panel = std::make_unique<Panel>(std::move(asked)...);
      bool here = user_is_here();
      layer.hold(*panel);
      if (here) panel->first().grab_focus();
      return panel;
    };
  }

  // Whether the second button answers yet.
  bool ready() const { return !ready_ || ready_->ready(); }

  // The part the keyboard goes to first.
  Gtk::Widget& first() const { return *first_; }

 protected:
  // title: what a screen reader calls the question.
  AnswerPanel(const std::string& title, typename Request::Answered answered)
      : PanePanel(title), answered_(std::move(answered)) {}

  // The parts one under the other, then the buttons; Enter in a box gives
  // the second. Screen readers say the question with the part it is described by.
  // yes_acts: the second does something for the user, so it waits to be ready.
  void lay_out(std::initializer_list<Gtk::Widget*> parts, Gtk::Widget& described_by, Gtk::Widget& first,
               Gtk::Button& no, Gtk::Button& yes, bool yes_acts) {
    first_ = &first;
    if (yes_acts) ready_ = std::make_unique<ReadyDelay>(*this, std::vector<Gtk::Button*>{&yes});
    for (auto* part : parts) {
      if (auto* box = dynamic_cast<Gtk::Entry*>(part)) box->signal_activate().connect([&yes] { yes.activate(); });
      // The toolkit's older C++ bindings give a password box no signal for its Enter.
      if (auto* box = dynamic_cast<Gtk::PasswordEntry*>(part))
        g_signal_connect(box->gobj(), "activate",
                         G_CALLBACK(+[](GtkPasswordEntry*, gpointer yes) { gtk_widget_activate(GTK_WIDGET(yes)); }),
                         yes.gobj());
    }
    PanePanel::lay_out(parts, {&no, &yes}, described_by);
    yes.signal_clicked().connect([this] { answer(true); });
    no.signal_clicked().connect([this] { answer(false); });
  }

  // What the engine is given for a yes or a no.
  virtual Given given(bool accepted) = 0;

 private:
  void answer(bool accepted) {
    if (!answered_ || (accepted && ready_ && !ready_->ready())) return;
    auto answered = std::move(answered_);
    answered_ = nullptr;
    answered(given(accepted));
  }

  typename Request::Answered answered_;
  Gtk::Widget* first_ = nullptr;
  std::unique_ptr<ReadyDelay> ready_;
};
