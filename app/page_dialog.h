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

#include "engine/browser.h"

// A page's alert, confirm, prompt or "leave this page?" question, in a window
// of its own that holds nothing else up: the rest of the program stays usable
// while it waits, and the pane can be sent elsewhere, which answers it.
class PageDialog : public Gtk::Window, public engine::PageMessage {
 public:
  // Shows each message over the given window.
  static Show over(Gtk::Window& window);

  // The message is cut to what a person can read, so a page cannot freeze the
  // program with a huge one. offer_silence shows the box that lets the user
  // stop a page that asks again and again.
  PageDialog(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
             bool offer_silence, Answered answered);
  ~PageDialog() override;

  void withdraw() override { set_visible(false); }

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

  Answered answered_;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
};
