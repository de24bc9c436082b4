#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>
#include <string_view>

// A page's alert, confirm, prompt or "leave this page?" question, in a window
// of its own that holds nothing else up: the rest of the program stays usable
// while it waits, and the pane can be sent elsewhere, which answers it.
class PageDialog : public Gtk::Window {
 public:
  enum class Kind { Alert, Confirm, Prompt, LeavePage };
  struct Answer {
    bool accepted = false;
    std::string text;     // what the prompt's box held, when accepted
    bool silence = false;  // the user wants no more messages from this page
  };
  // The message is cut to what a person can read, so a page cannot freeze the
  // program with a huge one. offer_silence shows the box that lets the user
  // stop a page that asks again and again.
  PageDialog(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
             bool offer_silence, std::function<void(const Answer&)> answered);
  ~PageDialog() override;

  // The longest message shown, in characters.
  static constexpr long kMaxMessage = 2000;

  Gtk::Label Site;
  Gtk::Label Message;
  Gtk::Entry Text;
  Gtk::CheckButton Silence{"No dejar que esta página muestre más mensajes"};
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Accept{"Aceptar"};

 private:
  void answer(bool accepted);
  bool on_close_request() override;

  std::function<void(const Answer&)> answered_;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
};
