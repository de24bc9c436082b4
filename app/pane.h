#pragma once

#include <gtkmm/button.h>
#include <sigc++/connection.h>
#include <sigc++/trackable.h>

#include "controls/address_box.h"
#include "controls/focus.h"
#include "engine/browser.h"

// The clicks that change a pane's back and forward buttons.
enum class PaneClick { Ir, Back, Forward };

struct BackForward {
  bool back = false;
  bool forward = false;
  friend bool operator==(const BackForward&, const BackForward&) = default;
};

// The enable rule: it looks at nothing but these clicks.
BackForward after_click(PaneClick click, BackForward now);

// One browser pane of the main window, by its roles. Both panes behave alike.
// Trackable: what it listens to may outlive it as the window is taken apart.
class Pane : public sigc::trackable {
 public:
  Pane(engine::Browser& browser, AddressBox& address, Gtk::Button& ir, Gtk::Button& back, Gtk::Button& forward,
       Gtk::Button& refresh, Gtk::Button& stop);
  ~Pane();
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  engine::Browser& browser;
  AddressBox& address;
  Gtk::Button& ir;
  Gtk::Button& back;
  Gtk::Button& forward;
  Gtk::Button& refresh;
  Gtk::Button& stop;

  // While the pane's page asks a question, the address box above it says
  // so, where no page can draw.
  void on_page_asking(bool asking);

 private:
  void on_ir_click();
  void on_back_click();
  void on_forward_click();
  void on_refresh_click();
  void on_stop_click();
  void on_address_changed();
  void on_browser_NavigateComplete2();
  void write_location();
  void set_buttons(PaneClick click);
  bool address_has_focus() const;

  bool typed_ = false;      // the user changed the box's text since the pane last wrote it
  bool writing_ = false;    // the pane is writing the box
  gint64 quiet_until_ = 0;  // no write before then (monotonic microseconds)
  sigc::connection next_write_;
};
