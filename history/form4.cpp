#include "history/form4.h"

#include "controls/accessible.h"
#include "controls/dialog_layout.h"
#include "history/module1.h"

Form4::Form4() : DialogFrame("Historial", 7815, 4695) {
  // clang-format off
  lay_out({
      // control  container  left  top   width  height  shown  tab
      {Frame1,    client(),  {120,  120,  7575,  4455},  true,  0},
      {Label1,    Frame1,    {120,  240,  7335,  3495},  true,  1},
      {Command1,  Frame1,    {600,  3960, 2775,  375},   true,  2},
      {Command2,  Frame1,    {4080, 3960, 2775,  375},   true,  3},
  });
  // clang-format on
  describe_by(*this, Label1);

  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form4::on_Command1_click));
  Command2.signal_clicked().connect(sigc::mem_fun(*this, &Form4::on_Command2_click));
  // While the dialog is open, its label follows every append and clear; the
  // connection ends with the dialog.
  Module1::TextoHistorial.signal_changed().connect(sigc::mem_fun(*this, &Form4::show_history));
  Command1.grab_focus();
}

void Form4::show_history() { Label1.set_text(Module1::TextoHistorial.str()); }

void Form4::on_Command1_click() { close(); }

void Form4::on_Command2_click() {
  Label1.set_text("");
  Module1::TextoHistorial.clear();
}
