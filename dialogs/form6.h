#pragma once

#include "controls/clipped_label.h"
#include "controls/dialog_frame.h"

// The about box: one label, closed by its close box.
class Form6 : public DialogFrame {
 public:
  Form6();

  // The label's font, Maiandra GD where it is installed; elsewhere Gillius
  // ADF, whose widths break the text at the same words.
  static constexpr const char* kFont = "Maiandra GD,Gillius ADF Bold Italic 14.25";

  ClippedLabel Label1{4095, 2415};
};
