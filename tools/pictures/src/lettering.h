#pragma once

#include "raster.h"

#include <string>

namespace pictures {

// Traces `text` as a path, scaled to fill the box (x, y, w, h) while keeping
// its proportions, and centred in it. The layout is built at a large size so
// glyph positions are not rounded at the small final size.
void add_text_path(const Context& cr, const std::string& family, const std::string& text, double x, double y, double w,
                   double h, double letter_spacing = 0);

}  // namespace pictures
