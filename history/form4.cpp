#include "history/form4.h"

#include "controls/accessible.h"
#include "controls/window_frame.h"
#include "history/module1.h"

Form4::Form4() {
  set_fixed_border(*this, "Historial", title_bar_, ":close");
  read_as_dialog(*this);
  client_.add_under(Frame1, {120, 120, 7575, 4455});
  Frame1.add_under(Label1, {120, 240, 7335, 3495});
  Frame1.add_under(Command1, {600, 3960, 2775, 375});
  Frame1.add_under(Command2, {4080, 3960, 2775, 375});
  client_.set_tab_order({&Frame1});
  Frame1.set_tab_order({&Label1, &Command1, &Command2});
  set_child(client_);
  describe_by(*this, Label1);

  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form4::on_Command1_click));
  Command2.signal_clicked().connect(sigc::mem_fun(*this, &Form4::on_Command2_click));
  // While the dialog is open, its label follows every append and clear; the
  // connection ends with the dialog.
  Module1::TextoHistorial.signal_changed().connect(sigc::mem_fun(*this, &Form4::show_history));
  Command1.grab_focus();
}

Form4::~Form4() {
  unset_focus();
  unset_child();
}

void Form4::show_history() { Label1.set_text(Module1::TextoHistorial.str()); }

void Form4::on_Command1_click() { close(); }

void Form4::on_Command2_click() {
  Label1.set_text("");
  Module1::TextoHistorial.clear();
}
