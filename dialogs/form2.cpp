/*
 * Lets the user look at a picture inside the dialog before it reaches the main window. Choosing an
 * option only switches the preview, and the main window changes when Command1 is clicked with an
 * option selected. The dialog reaches that window's pictures through the references in form_, so
 * they must outlive it.
 */
#include "dialogs/form2.h"

#include "controls/dialog_layout.h"

Form2::Form2(const Backdrop& form) : DialogFrame("Imagen", 7950, 6030), form_(form) {
  // clang-format off
  lay_out({
      // control  container  left  top   width  height  shown  tab
      {Frame1,    client(),  {120,  240,  7695,  4695},  true,  0},
      {Command1,  client(),  {2520, 5160, 2895,  735},   true,  5},
      {Option1,   Frame1,    {240,  480,  1215,  255},   true,  1},
      {Option2,   Frame1,    {240,  1320, 1215,  375},   true,  2},
      {Option5,   Frame1,    {240,  2160, 1815,  495},   true,  3},
      {Option6,   Frame1,    {240,  3120, 1695,  495},   true,  4},
      {Image1,    Frame1,    {2880, 360,  4245,  3195},  false, -1},
      {Image2,    Frame1,    {2880, 360,  4245,  3195},  false, -1},
      {Image3,    Frame1,    {2880, 360,  4245,  3195},  false, -1},
      {Image4,    Frame1,    {2880, 360,  4245,  3180},  false, -1},
  });
  // clang-format on
  Option2.set_group(Option1);
  // All join Option1's group, so selecting one clears the others and at most one is active.
  Option5.set_group(Option1);
  Option6.set_group(Option1);

  connect_click(Option1, [this] { on_Option1_click(); });
  connect_click(Option2, [this] { on_Option2_click(); });
  connect_click(Option5, [this] { on_Option5_click(); });
  connect_click(Option6, [this] { on_Option6_click(); });
  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form2::on_Command1_click));
  // Focus alone selects nothing: the user picks a picture explicitly.
  Option1.grab_focus();
}

void Form2::on_Option1_click() { show_preview(Image1); }
void Form2::on_Option2_click() { show_preview(Image2); }
void Form2::on_Option5_click() { show_preview(Image3); }
void Form2::on_Option6_click() { show_preview(Image4); }

// The main window's numbers differ from the previews': Option1 previews this dialog's Image1 but
// puts up form_.Image2, and Option5 previews Image3 but puts up form_.Image1.
void Form2::on_Command1_click() {
  // The first selected option in this order decides; with none, the dialog stays.
  if (Option1.get_active())
    show_background(form_.Image2);
  else if (Option2.get_active())
    show_background(form_.Image3);
  else if (Option5.get_active())
    show_background(form_.Image1);
  else if (Option6.get_active())
    show_background(form_.Image4);
  else
    return;
  close();
}

// Compares addresses, so exactly the picture passed in stays visible; it must be one of these
// four.
void Form2::show_preview(ImageControl& shown) {
  for (auto* image : {&Image1, &Image2, &Image3, &Image4}) image->set_visible(image == &shown);
}

// Swaps only the four background pictures; the banners Image5 to Image7 and the client area's
// colour stay as they are.
void Form2::show_background(ImageControl& shown) {
  shown.set_visible(true);
  for (auto* image : {&form_.Image2, &form_.Image1, &form_.Image3, &form_.Image4})
    if (image != &shown) image->set_visible(false);
}
