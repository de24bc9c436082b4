#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <string_view>

#include "app/answer_panel.h"
#include "engine/browser.h"

// A page's alert, confirm, prompt or "leave this page?" question, answered
// while the program goes on.
class MessagePanel : public AnswerPanel<engine::PageMessage, engine::PageMessage::Answer> {
 public:
  // Shows each message over the page of the layer.
  static Show over(PageLayer& layer, std::function<bool()> user_is_here) {
    return AnswerPanel::over<MessagePanel>(layer, std::move(user_is_here));
  }

  // The message is cut to what a person can read. offer_silence shows the
  // box that lets the user stop a page that asks again and again.
  MessagePanel(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
               bool offer_silence, Answered answered);
  ~MessagePanel() override { withdraw(); }

  // The longest message shown, in characters.
  static constexpr long kMaxMessage = 2000;
  // The tallest a message is shown, in pixels; a longer one scrolls.
  static constexpr int kMaxMessageHeight = 240;

  Gtk::Label Site;
  Gtk::Label Message;
  Gtk::Entry Text;
  Gtk::CheckButton Silence{"No dejar que esta página muestre más mensajes"};
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Accept{"Aceptar"};

 private:
  Answer given(bool accepted) override;
  // A screen reader finds the message's scroll bar only while it has
  // something to scroll.
  void read_scroll_bar_while_it_scrolls();

  Gtk::ScrolledWindow scroller_;
};
