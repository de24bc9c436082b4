#pragma once

#include <string>

#include "raster.h"

namespace pictures {

// Writes the surface as a GIF of at most 256 colours, quantised by giflib.
// GIF has only on/off transparency: pixels at least half opaque keep their own
// (un-premultiplied) colour, so edges do not darken into a halo, and the rest
// take the transparent colour. Throws on failure.
void save_gif(const Surface& s, const std::string& path);

}  // namespace pictures
