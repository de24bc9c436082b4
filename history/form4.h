#pragma once

#include <gtkmm/button.h>

#include "controls/clipped_label.h"
#include "controls/dialog_frame.h"
#include "controls/twip_canvas.h"

// The history dialog: shows the history text while it is open, and clears it.
class Form4 : public DialogFrame {
 public:
  Form4();

  TwipFrame Frame1{"Historial", 7575, 4455};
  ClippedLabel Label1{7335, 3495};
  Gtk::Button Command1{"Aceptar"};
  Gtk::Button Command2{"Borrar historial"};

  // Sets Label1 to the whole history text.
  void show_history();

 private:
  void on_Command1_click();
  void on_Command2_click();
};
