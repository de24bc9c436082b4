/*
 * Applies a title banner as soon as its option is clicked, in the dialog's preview and in the main
 * window together. Each handler clears the other options and sets all three pictures on both
 * sides, so the result does not depend on what was shown before. Command1 only closes the dialog,
 * and no step here puts an earlier banner back.
 */
#include "dialogs/form5.h"

#include "controls/dialog_layout.h"

Form5::Form5(const Backdrop& form) : DialogFrame("Titulo", 8415, 4335), form_(form) {
  // Option2 and Option3 lie on the dialog in front of the frame, so the
  // toolkit groups only those two; the click handlers clear the third.
  // clang-format off
  lay_out({
      // control  container  left  top   width  height  shown  tab
      {Option3,   client(),  {4680, 720,  2415,  255},   true,  4},
      {Option2,   client(),  {2760, 720,  2415,  255},   true,  3},
      {Frame1,    client(),  {120,  120,  8175,  4095},  true,  0},
      {Command1,  Frame1,    {2880, 3240, 2655,  735},   true,  1},
      {Option1,   Frame1,    {480,  600,  2415,  255},   true,  2},
      {Image1,    Frame1,    {840,  1560, 6300,  1395},  false, -1},
      {Image2,    Frame1,    {240,  1560, 7560,  1395},  false, -1},
      {Image3,    Frame1,    {2640, 1560, 3000,  1395},  false, -1},
  });
  // clang-format on
  Option3.set_group(Option2);
  Option1.set_group(option1_partner_);

  connect_click(Option1, [this] { on_Option1_click(); });
  connect_click(Option2, [this] { on_Option2_click(); });
  connect_click(Option3, [this] { on_Option3_click(); });
  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form5::on_Command1_click));
  // No option is selected at the start, so pressing the button straight away leaves the main
  // window's banner as it was.
  Command1.grab_focus();
}

// Neither of the other options shares a group with Option1, so both have to be cleared by hand.
void Form5::on_Option1_click() {
  Option2.set_active(false);
  Option3.set_active(false);
  Image3.set_visible(true);
  Image2.set_visible(false);
  Image1.set_visible(false);
  form_.Image7.set_visible(true);
  form_.Image6.set_visible(false);
  form_.Image5.set_visible(false);
}

// Option3 is in Option2's group and gives way by itself; Option1 is not, and without this call
// both would look selected.
void Form5::on_Option2_click() {
  Option1.set_active(false);
  Option3.set_active(false);
  Image2.set_visible(false);
  Image1.set_visible(true);
  Image3.set_visible(false);
  form_.Image6.set_visible(true);
  form_.Image7.set_visible(false);
  form_.Image5.set_visible(false);
}

// Here the preview is Image2, which holds titulo3.gif, and its counterpart in the main window is
// Image5.
void Form5::on_Option3_click() {
  Option1.set_active(false);
  Option2.set_active(false);
  Image2.set_visible(true);
  Image1.set_visible(false);
  Image3.set_visible(false);
  form_.Image5.set_visible(true);
  form_.Image6.set_visible(false);
  form_.Image7.set_visible(false);
}

void Form5::on_Command1_click() { close(); }
