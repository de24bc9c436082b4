#pragma once

#include "raster.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// A palette picture as GIF stores it: at most 256 colours, one of which may
// stand for "transparent".
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;
    int transparent = -1;
    std::vector<std::uint8_t> pixels;
};

// GIF has only on/off transparency: pixels at least `alpha_threshold` opaque
// keep their own (un-premultiplied) colour, the rest become the transparent
// index. Un-premultiplying keeps edge pixels from darkening into a halo.
IndexedImage index_surface(const Surface& s, int alpha_threshold = 128);

// Variable-width LZW exactly as GIF89a expects it (LSB-first, clear code
// first, reset when the 4096-entry table fills up).
std::vector<std::uint8_t> lzw_compress(const std::vector<std::uint8_t>& indices, int min_code_size);

std::vector<std::uint8_t> encode_gif(const IndexedImage& image);

void save_gif(const Surface& s, const std::string& path);

} // namespace pictures
