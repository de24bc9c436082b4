#pragma once

#include <gtkmm/overlay.h>

#include <vector>

// A pane's page with the questions asked on its behalf laid over it. While
// one waits for its answer the page takes no click or key; nothing else of
// the window is covered or held up. The newest question lies on top.
class PageLayer : public Gtk::Overlay {
 public:
  explicit PageLayer(Gtk::Widget& page);
  ~PageLayer() override;
  PageLayer(const PageLayer&) = delete;
  PageLayer& operator=(const PageLayer&) = delete;

  void hold(Gtk::Widget& question);
  // The question stays, to tell what follows from its answer, at the foot
  // of the page, which it no longer holds up.
  void answered(Gtk::Widget& question);
  // The question comes off; the keyboard it had goes back to the page.
  void release(Gtk::Widget& question);

  // The question on top, or nullptr.
  Gtk::Widget* question() const { return questions_.empty() ? nullptr : questions_.back().widget; }

 private:
  void hold_page_while_asked();

  struct Question {
    Gtk::Widget* widget;
    bool waits;  // for its answer
  };
  Gtk::Widget& page_;
  std::vector<Question> questions_;
};
