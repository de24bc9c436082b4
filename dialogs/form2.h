#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "controls/pictures.h"
#include "controls/twip_canvas.h"

class Form1;

// The background picture dialog: each option previews one of the main
// window's background pictures, and "Aceptar" puts the chosen one there.
class Form2 : public Gtk::Window {
 public:
  explicit Form2(Form1& form);
  ~Form2() override;

  TwipFrame Frame1{"Imagen", 7695, 4695};
  Gtk::CheckButton Option1{"Imagen1"};
  Gtk::CheckButton Option2{"Imagen2"};
  Gtk::CheckButton Option5{"Imagen3"};
  Gtk::CheckButton Option6{"Imagen4"};
  ImageControl Image1{"imagen1-preview.jpg"};
  ImageControl Image2{"imagen2-preview.jpg"};
  ImageControl Image3{"imagen3-preview.jpg"};
  ImageControl Image4{"imagen4-preview.jpg"};
  Gtk::Button Command1{"Aceptar"};

  TwipCanvas& client() { return client_; }

 private:
  void on_Option1_click();
  void on_Option2_click();
  void on_Option5_click();
  void on_Option6_click();
  void on_Command1_click();

  void show_preview(ImageControl& shown);
  void show_background(ImageControl& shown);

  Form1& form_;
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_{7950, 6030};
};
