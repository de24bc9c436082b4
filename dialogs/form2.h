#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include "controls/dialog_frame.h"
#include "controls/pictures.h"
#include "controls/twip_canvas.h"
#include "dialogs/backdrop.h"

// What each option says and which picture each preview shows. Neither follows
// the controls' numbers: Option5 says "Imagen3", and the background it puts
// on the main window is that window's Image1.
struct Form2Names {
  // option                            caption
  static constexpr const char* Option1 = "Imagen1";
  static constexpr const char* Option2 = "Imagen2";
  static constexpr const char* Option5 = "Imagen3";
  static constexpr const char* Option6 = "Imagen4";
  // preview                           picture
  static constexpr const char* Image1 = "imagen1-preview.jpg";
  static constexpr const char* Image2 = "imagen2-preview.jpg";
  static constexpr const char* Image3 = "imagen3-preview.jpg";
  static constexpr const char* Image4 = "imagen4-preview.jpg";
};

// The background picture dialog: each option previews one of the main
// window's background pictures, and "Aceptar" puts the chosen one there.
class Form2 : public DialogFrame {
 public:
  explicit Form2(const Backdrop& form);

  TwipFrame Frame1{"Imagen", 7695, 4695};
  Gtk::CheckButton Option1{Form2Names::Option1};
  Gtk::CheckButton Option2{Form2Names::Option2};
  Gtk::CheckButton Option5{Form2Names::Option5};
  Gtk::CheckButton Option6{Form2Names::Option6};
  ImageControl Image1{Form2Names::Image1};
  ImageControl Image2{Form2Names::Image2};
  ImageControl Image3{Form2Names::Image3};
  ImageControl Image4{Form2Names::Image4};
  Gtk::Button Command1{"Aceptar"};

 private:
  void on_Option1_click();
  void on_Option2_click();
  void on_Option5_click();
  void on_Option6_click();
  void on_Command1_click();

  void show_preview(ImageControl& shown);
  void show_background(ImageControl& shown);

  Backdrop form_;
};
