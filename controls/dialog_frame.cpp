/*
 * Builds a dialog's window by setting its border and accessible role, then making the canvas its
 * child.
 */
#include "controls/dialog_frame.h"

#include "controls/accessible.h"
#include "controls/window_frame.h"

DialogFrame::DialogFrame(const Glib::ustring& caption, double width_twips, double height_twips)
    : client_(width_twips, height_twips) {
  set_fixed_border(*this, caption, title_bar_, ":close");
  read_as_dialog(*this);
  set_child(client_);
}
