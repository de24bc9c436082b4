#pragma once

#include <gtkmm/button.h>
#include <sigc++/connection.h>

#include <vector>

// The buttons of a question over a page that act for the user ("Aceptar",
// "Guardar", "Entrar") answer only once the question has been before the
// user for a while without a break: shown, its pane in sight, and not just
// brought to the front with its window. Until then a click or a key on them
// does nothing, and they look and read as not ready, so that what the user
// aimed at the page a moment before (a button the page drew where the
// question comes, a double click, an Enter typed in a hurry) answers nothing.
class ReadyDelay {
 public:
  // As trusted browsers wait: long enough to take in the second click of a
  // slow double click.
  static constexpr unsigned kDelayMs = 1000;

  // question: the panel the buttons are in; its can-focus says whether its
  // pane is in sight.
  ReadyDelay(Gtk::Widget& question, std::vector<Gtk::Button*> acting);
  ~ReadyDelay();
  ReadyDelay(const ReadyDelay&) = delete;
  ReadyDelay& operator=(const ReadyDelay&) = delete;

  bool ready() const { return ready_; }

 private:
  void restart();
  void set_ready(bool ready);

  Gtk::Widget& question_;
  std::vector<Gtk::Button*> acting_;
  bool ready_ = false;
  sigc::connection timer_;
  sigc::connection window_;
  std::vector<sigc::connection> question_signals_;
};
