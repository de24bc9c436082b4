#pragma once

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <sigc++/connection.h>

#include "controls/dialog_frame.h"
#include "controls/shape.h"
#include "controls/twip_canvas.h"
#include "dialogs/backdrop.h"

// The background colour dialog: a swatch follows the colour chosen in the
// list, and "Aceptar" gives the main window that colour without pictures.
class Form3 : public DialogFrame {
 public:
  explicit Form3(const Backdrop& form);
  ~Form3() override;

  TwipFrame Frame2{"Color", 7695, 1095};
  Gtk::ComboBoxText Combo1{true};
  ShapeControl Shape1;
  Gtk::Button Command1{"Aceptar"};
  // Every 50 ms from creation until the dialog is discarded.
  sigc::connection Timer1;

 private:
  void read_as_one_list();
  void on_Timer1_timer();
  void on_Combo1_change();
  void on_Command1_click();

  Backdrop form_;
  sigc::connection first_active_;
};
