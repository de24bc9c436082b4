#pragma once

#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "controls/clipped_label.h"
#include "controls/twip_canvas.h"

// The credits box: one label, closed by its close box.
class Form7 : public Gtk::Window {
 public:
  Form7();
  ~Form7() override;

  // The label's font, Maiandra GD where it is installed; elsewhere Gillius
  // ADF, whose widths break the text at the same words.
  static constexpr const char* kFont = "Maiandra GD,Gillius ADF Bold Italic 15.75";

  ClippedLabel Label1{4575, 1575};

  TwipCanvas& client() { return client_; }

 private:
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_{4680, 1770};
};
