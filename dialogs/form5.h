#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include "controls/dialog_frame.h"
#include "controls/pictures.h"
#include "controls/twip_canvas.h"
#include "dialogs/backdrop.h"

// Which banner each preview shows: not the one its number says. Option1
// ("Titulo1") shows Image3 here and the main window's Image7.
struct Form5Names {
  // preview                           picture
  static constexpr const char* Image1 = "titulo2.gif";
  static constexpr const char* Image2 = "titulo3.gif";
  static constexpr const char* Image3 = "titulo1.gif";
};

// The title banner dialog: each option previews a banner and puts it on the
// main window at once.
class Form5 : public DialogFrame {
 public:
  explicit Form5(const Backdrop& form);

  TwipFrame Frame1{"Título", 8175, 4095};
  Gtk::CheckButton Option1{"Titulo1"};
  Gtk::CheckButton Option2{"Titulo2"};
  Gtk::CheckButton Option3{"Titulo3"};
  ImageControl Image1{Form5Names::Image1};
  ImageControl Image2{Form5Names::Image2};
  ImageControl Image3{Form5Names::Image3};
  Gtk::Button Command1{"Aceptar"};

 private:
  void on_Option1_click();
  void on_Option2_click();
  void on_Option3_click();
  void on_Command1_click();

  Backdrop form_;
  // Option1 is alone in its frame; this partner, never shown, gives it the
  // radio look that only a group has, and never takes focus or selection.
  Gtk::CheckButton option1_partner_;
};
