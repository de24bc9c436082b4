/*
 * Converts a premultiplied 32-bit surface into a single-image GIF in two passes over the pixels.
 * The first gathers the colours of sufficiently opaque pixels for giflib to quantise; the second
 * walks the same row order and hands each of those pixels the next palette index. Both passes rely
 * on `kept`, and the order must stay identical or colours land on the wrong pixels.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pictures {

namespace {

// Also guarantees a non-zero alpha for the division that undoes premultiplication.
constexpr int kAlphaThreshold = 128;
constexpr int kPaletteSize = 256;

// Leaves the file open when it throws; the catch block in save_gif() closes it.
void check(int result, GifFileType* gif, const std::string& path) {
  if (result == GIF_ERROR) throw std::runtime_error("cannot write " + path + ": " + GifErrorString(gif->Error));
}

}  // namespace

void save_gif(const Surface& s, const std::string& path) {
  s->flush();
  const int width = s->get_width();
  const int height = s->get_height();
  const int stride = s->get_stride();
  const unsigned char* data = s->get_data();

  // The pixels that stay, un-premultiplied, in one row for the quantiser, so
  // the transparent ones take no colour from the palette.
  std::vector<bool> kept(static_cast<std::size_t>(width) * height);
  std::vector<GifByteType> red, green, blue;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t px;
      std::memcpy(&px, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
      const int a = static_cast<int>(px >> 24);
      if (a < kAlphaThreshold) continue;
      kept[static_cast<std::size_t>(y) * width + x] = true;
      // Divides alpha back out, with a / 2 added to round to nearest: 64 at alpha 128 gives (16320
      // + 64) / 128 = 128.
      auto channel = [&](int shift) {
        const int premultiplied = static_cast<int>((px >> shift) & 0xff);
        return static_cast<GifByteType>(std::min(255, (premultiplied * 255 + a / 2) / a));
      };
      red.push_back(channel(16));
      green.push_back(channel(8));
      blue.push_back(channel(0));
    }
  const bool any_transparent = red.size() < kept.size();

  // Index 0 is the transparent colour where there is one; a mid grey is the
  // least jarring if some viewer ignores transparency.
  const int first = any_transparent ? 1 : 0;
  GifColorType palette[kPaletteSize] = {};
  if (any_transparent) palette[0] = {128, 128, 128};
  // Reserving index 0 leaves 255 colours for the quantiser.
  int colours = kPaletteSize - first;
  std::vector<GifByteType> indices(red.size());
  // A fully transparent image has nothing to quantise, so the call is skipped. The pixels are
  // passed as an image one row high.
  if (!red.empty() && GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &colours, red.data(), green.data(),
                                        blue.data(), indices.data(), palette + first) == GIF_ERROR)
    throw std::runtime_error("cannot quantise the colours of " + path);

  int error = 0;
  // Opened only after quantising, so a failure there does not touch an existing file.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) throw std::runtime_error("cannot write " + path + ": " + GifErrorString(error));
  // giflib accepts only power-of-two map sizes, so all 256 entries are passed even if fewer are
  // used.
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(kPaletteSize, palette),
                                                                 GifFreeMapObject);
  try {
    check(EGifPutScreenDesc(gif, width, height, 8, 0, map.get()), gif, path);
    if (any_transparent) {
      GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, 0};
      GifByteType extension[4];
      const auto length = EGifGCBToExtension(&control, extension);
      // The control block applies to the image that follows, so it must precede the image
      // descriptor.
      check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), gif, path);
    }
    check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), gif, path);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    auto next = indices.begin();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        line[x] = kept[static_cast<std::size_t>(y) * width + x] ? static_cast<GifPixelType>(*next++ + first) : 0;
      check(EGifPutLine(gif, line.data(), width), gif, path);
    }
  } catch (...) {
    // Releases the handle; its own result is ignored so that the first error reaches the caller.
    EGifCloseFile(gif, &error);
    throw;
  }
  // Closing writes the end of the file, so it can fail too. It stands outside the try block so the
  // handler cannot close the file twice.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error("cannot write " + path);
}

}  // namespace pictures
