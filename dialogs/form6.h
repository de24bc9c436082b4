#pragma once

#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "controls/clipped_label.h"
#include "controls/twip_canvas.h"

// The about box: one label, closed by its close box.
class Form6 : public Gtk::Window {
 public:
  Form6();
  ~Form6() override;

  // The label's font, Maiandra GD where it is installed; elsewhere Gillius
  // ADF, whose widths break the text at the same words.
  static constexpr const char* kFont = "Maiandra GD,Gillius ADF Bold Italic 14.25";

  ClippedLabel Label1{4095, 2415};

  TwipCanvas& client() { return client_; }

 private:
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_{4680, 2355};
};
