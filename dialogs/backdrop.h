#pragma once

#include "controls/pictures.h"
#include "controls/twip_canvas.h"

// What the dialogs that dress the main window change there: the colour of its
// client area, its background pictures and its title banners.
struct Backdrop {
  TwipCanvas& client;
  ImageControl& Image1;
  ImageControl& Image2;
  ImageControl& Image3;
  ImageControl& Image4;
  ImageControl& Image5;
  ImageControl& Image6;
  ImageControl& Image7;
};
