#pragma once

#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "app/clipped_label.h"
#include "app/twip_canvas.h"

// The credits box: one label, closed by its close box.
class Form7 : public Gtk::Window {
 public:
  Form7();
  ~Form7() override;

  // The label's font; the family ships in a package of its own.
  static constexpr const char* kFont = "Comic Neue Bold Italic 15.75";

  ClippedLabel Label1{4575, 1575};

  TwipCanvas& client() { return client_; }

 private:
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_{4680, 1770};
};
