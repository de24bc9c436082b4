#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <initializer_list>
#include <memory>
#include <utility>

// A question the engine asks on a page's behalf, in a window of its own that
// holds nothing else up: the rest of the program stays usable while it waits,
// and the pane can be sent elsewhere, which takes the question away. Two
// buttons answer, the second by default; closing the window says no. Only
// the first answer counts: the engine discards the window after it.
// Request is the engine's side of the question; Given, what the answer carries.
template <class Request, class Given>
class AnswerWindow : public Gtk::Window, public Request {
 public:
  void withdraw() override { set_visible(false); }

  // Shows each question, made as Dialog, over the given window.
  template <class Dialog>
  static typename Request::Show over(Gtk::Window& window) {
    return [&window](auto... asked) -> std::unique_ptr<Request> {
      auto dialog = std::make_unique<Dialog>(std::move(asked)...);
      dialog->set_transient_for(window);
      dialog->present();
      return dialog;
    };
  }

 protected:
  AnswerWindow(const Glib::ustring& title, typename Request::Answered answered) : answered_(std::move(answered)) {
    set_title(title);
    set_resizable(false);
    set_default_size(420, -1);
    set_hide_on_close(true);
  }

  // The parts one under the other, then the buttons.
  void lay_out(std::initializer_list<Gtk::Widget*> parts, Gtk::Button& no, Gtk::Button& yes) {
    buttons_.set_halign(Gtk::Align::END);
    buttons_.append(no);
    buttons_.append(yes);
    layout_.set_margin(18);
    for (auto* part : parts) layout_.append(*part);
    layout_.append(buttons_);
    set_child(layout_);
    set_default_widget(yes);
    yes.signal_clicked().connect([this] { answer(true); });
    no.signal_clicked().connect([this] { answer(false); });
  }

  // Takes the parts off the window while they all still exist: the window
  // that holds them calls it as it goes, before they do.
  void take_apart() {
    unset_default_widget();
    unset_focus();
    unset_child();
  }

  // A text of some lines, read from the left.
  static void wrap(Gtk::Label& label) {
    label.set_xalign(0);
    label.set_wrap(true);
    label.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    label.set_max_width_chars(50);
  }

  // What the engine is given for a yes or a no.
  virtual Given given(bool accepted) = 0;

 private:
  void answer(bool accepted) {
    if (!answered_) return;
    auto answered = std::move(answered_);
    answered_ = nullptr;
    answered(given(accepted));
  }

  bool on_close_request() override {
    answer(false);
    return Gtk::Window::on_close_request();
  }

  typename Request::Answered answered_;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
};
