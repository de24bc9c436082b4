#pragma once

#include <gtkmm/overlay.h>

#include <vector>

// A pane's page with the questions asked on its behalf laid over it. While
// one is up the page takes no click or key; nothing else of the window is
// covered or held up. The newest question lies on top.
class PageLayer : public Gtk::Overlay {
 public:
  explicit PageLayer(Gtk::Widget& page);
  ~PageLayer() override;
  PageLayer(const PageLayer&) = delete;
  PageLayer& operator=(const PageLayer&) = delete;

  void hold(Gtk::Widget& question);
  // The question comes off; the keyboard it had goes back to the page.
  void release(Gtk::Widget& question);

  // The question on top, or nullptr.
  Gtk::Widget* question() const { return questions_.empty() ? nullptr : questions_.back(); }

 private:
  Gtk::Widget& page_;
  std::vector<Gtk::Widget*> questions_;
};
