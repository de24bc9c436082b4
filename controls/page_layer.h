#pragma once

#include <gtkmm/overlay.h>
#include <sigc++/signal.h>

#include <string>
#include <vector>

class PageLayer;
// The text said to a screen reader from the layer that holds the widget, if any.
void announce_from(Gtk::Widget& widget, const std::string& text);

// A pane's page with the questions asked on its behalf laid over it. While
// one waits for its answer the page takes no click or key; nothing else of
// the window is covered or held up. The newest question lies on top.
class PageLayer : public Gtk::Overlay {
 public:
  explicit PageLayer(Gtk::Widget& page);
  ~PageLayer() override;
  PageLayer(const PageLayer&) = delete;
  PageLayer& operator=(const PageLayer&) = delete;

  // The name a screen reader says for the page with its questions, and what
  // it says after it.
  void set_reader_name(const std::string& name);
  void set_reader_description(const std::string& description);
  // Tells a screen reader's user what just changed on the page.
  void announce(const std::string& text);

  // A question held alone is never covered: while it waits, those asked
  // after it wait out of sight behind it, and come up once it is answered.
  void hold(Gtk::Widget& question, bool alone = false);
  // The question stays, to tell what follows from its answer, at the foot
  // of the page, which it no longer holds up.
  void answered(Gtk::Widget& question);
  // A panel of the pane's own that asks nothing (the find in the page):
  // at the foot of the page with the answered questions, holding nothing up.
  void show_bar(Gtk::Widget& bar);
  // The question or bar comes off; the keyboard it had goes back to the
  // page, or to the question still up.
  void release(Gtk::Widget& question);

  // Raised as the first question begins to wait for its answer (true) and
  // as the last one no longer does (false), to be marked where the page
  // cannot draw.
  sigc::signal<void(bool)>& signal_asking() { return asking_changed_; }
  bool asking() const { return asking_; }

  // The question on top of those in sight, or nullptr; a bar is none.
  Gtk::Widget* question() const;

  // Whether the pane is in sight. Out of sight, neither its page nor its
  // questions take the keyboard, by Tab, click or otherwise, and what had
  // it gives it up; back in sight, they are reached as before.
  void set_in_sight(bool in_sight);
  bool in_sight() const { return in_sight_; }

 private:
  void tell_unheard();
  void tell_if_on_page();
  // What a reader meets for the page.
  Gtk::Widget& read_as_the_page();
  // The question on top takes the keyboard.
  void give_keyboard_to_question();
  void hold_page_while_asked();
  // Where a question lies: the answered ones one above the other at the
  // foot, the newest lowest, so that none hides another.
  bool place(Gtk::Widget* question, Gdk::Rectangle& where);
  // Brings up the questions no longer behind one held alone; true when any came up.
  bool bring_up();

  struct Question {
    Gtk::Widget* widget;
    bool waits;  // for its answer
    bool alone;
    bool bar = false;
  };
  Gtk::Widget& page_;
  std::string description_;
  std::string unheard_;  // waits for the keyboard to be back on the page
  std::vector<Question> questions_;
  bool in_sight_ = true;
  bool asking_ = false;
  sigc::signal<void(bool)> asking_changed_;
};
