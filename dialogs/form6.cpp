#include "dialogs/form6.h"

#include "controls/accessible.h"
#include "controls/dialog_layout.h"

Form6::Form6() : DialogFrame("Acerca de Norvex explorer", 4680, 2355) {
  // The label reaches below the client area, which cuts off what wraps there.
  // clang-format off
  lay_out({
      // control  container  left  top  width  height  shown  tab
      {Label1,    client(),  {240,  240, 4095,  2415},  true,   0},
  });
  // clang-format on
  Label1.set_font(Pango::FontDescription(kFont));
  Label1.set_text(
      "Norvex explorer es un navegador de internet con el que podrás buscar las páginas de internet que "
      "quieras y además podrás ver dos páginas a la vez.");
  // The text is all the dialog holds: it takes the focus, so a screen reader
  // reads it as the dialog comes.
  Label1.set_focusable(true);
}
