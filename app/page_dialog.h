#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string>
#include <string_view>

#include "app/answer_window.h"
#include "engine/browser.h"

// At most max characters of a page's text, cut between whole characters, so
// that a page cannot freeze the program with a huge one.
std::string readable(std::string_view text, long max);

// A page's alert, confirm, prompt or "leave this page?" question, answered
// while the program goes on.
class PageDialog : public AnswerWindow<engine::PageMessage, engine::PageMessage::Answer> {
 public:
  // Shows each message over the given window.
  static Show over(Gtk::Window& window) { return AnswerWindow::over<PageDialog>(window); }

  // The message is cut to what a person can read. offer_silence shows the
  // box that lets the user stop a page that asks again and again.
  PageDialog(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
             bool offer_silence, Answered answered);
  ~PageDialog() override { take_apart(); }

  // The longest message shown, in characters.
  static constexpr long kMaxMessage = 2000;

  Gtk::Label Site;
  Gtk::Label Message;
  Gtk::Entry Text;
  Gtk::CheckButton Silence{"No dejar que esta página muestre más mensajes"};
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Accept{"Aceptar"};

 private:
  Answer given(bool accepted) override;
};
