#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "controls/pictures.h"
#include "controls/twip_canvas.h"

class Form1;

// The title banner dialog: each option previews a banner and puts it on the
// main window at once.
class Form5 : public Gtk::Window {
 public:
  explicit Form5(Form1& form);
  ~Form5() override;

  TwipFrame Frame1{"Título", 8175, 4095};
  Gtk::CheckButton Option1{"Titulo1"};
  Gtk::CheckButton Option2{"Titulo2"};
  Gtk::CheckButton Option3{"Titulo3"};
  ImageControl Image1{"titulo2.gif"};
  ImageControl Image2{"titulo3.gif"};
  ImageControl Image3{"titulo1.gif"};
  Gtk::Button Command1{"Aceptar"};

  TwipCanvas& client() { return client_; }

 private:
  void on_Option1_click();
  void on_Option2_click();
  void on_Option3_click();
  void on_Command1_click();

  Form1& form_;
  // Option1 is alone in its frame; this partner, never shown, gives it the
  // radio look that only a group has, and never takes focus or selection.
  Gtk::CheckButton option1_partner_;
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_{8415, 4335};
};
