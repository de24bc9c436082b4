#pragma once

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "controls/twip_canvas.h"
#include "controls/shape.h"

class Form1;

// The background colour dialog: a swatch follows the colour chosen in the
// list, and "Aceptar" gives the main window that colour without pictures.
class Form3 : public Gtk::Window {
 public:
  explicit Form3(Form1& form);
  ~Form3() override;

  TwipFrame Frame2{"Color", 7695, 1095};
  Gtk::ComboBoxText Combo1{true};
  ShapeControl Shape1;
  Gtk::Button Command1{"Aceptar"};
  // Every 50 ms from creation until the dialog is discarded.
  sigc::connection Timer1;

  TwipCanvas& client() { return client_; }

 private:
  void on_Timer1_timer();
  void on_Command1_click();

  Form1& form_;
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_{7920, 2415};
};
