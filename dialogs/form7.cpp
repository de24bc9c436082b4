#include "dialogs/form7.h"

#include <string>

#include "controls/accessible.h"
#include "controls/dialog_layout.h"

Form7::Form7() : DialogFrame("Creado por:", 4680, 1770) {
  // clang-format off
  lay_out({
      // control  container  left  top  width  height  shown  tab
      {Label1,    client(),  {120,  120, 4575,  1575},  true,   0},
  });
  // clang-format on
  Label1.set_font(Pango::FontDescription(kFont));
  Label1.set_text("Navegador web creado por:" + std::string(42, ' ') + "Irene Soler Castañeda" + std::string(17, ' ') +
                  "2º B Bachillerato");
  // The text is all the dialog holds: it takes the focus, so a screen reader
  // reads it as the dialog comes.
  Label1.set_focusable(true);
}
