#pragma once

#include "controls/clipped_label.h"
#include "controls/dialog_frame.h"

// The credits box: one label, closed by its close box.
class Form7 : public DialogFrame {
 public:
  Form7();

  // The label's font, Maiandra GD where it is installed; elsewhere Gillius
  // ADF, whose widths break the text at the same words.
  static constexpr const char* kFont = "Maiandra GD,Gillius ADF Bold Italic 15.75";

  ClippedLabel Label1{4575, 1575};
};
