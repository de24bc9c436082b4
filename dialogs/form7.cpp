#include "dialogs/form7.h"

#include <string>

#include "controls/accessible.h"
#include "controls/window_frame.h"
#include "controls/dialog_layout.h"

Form7::Form7() {
  set_fixed_border(*this, "Creado por:", title_bar_, ":close");
  read_as_dialog(*this);
  lay_out({
      // control  container  left  top  width  height  shown  tab
      {Label1,    client_,   {120,  120, 4575,  1575},  true,  -1},
  });
  Label1.set_font(Pango::FontDescription(kFont));
  Label1.set_text("Navegador web creado por:" + std::string(42, ' ') + "Irene Soler Castañeda" +
                  std::string(17, ' ') + "2º B Bachillerato");
  set_child(client_);
  describe_by(*this, Label1);
}

Form7::~Form7() { unset_child(); }
