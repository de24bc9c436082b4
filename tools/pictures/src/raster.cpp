/*
 * Supplies the pixel work under the pictures: repeatable random numbers, colour helpers, blurs,
 * area resampling and JPEG output. The blurs rewrite a surface in place, while scaling returns a
 * new one. Code that touches pixels directly flushes the surface first, so that pending cairo
 * drawing has landed, and marks it dirty after writing, so that cairo drops what it had cached.
 * Filters treat the four bytes of a pixel alike, which works because cairo's colours are
 * premultiplied by alpha.
 */
#include "raster.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace pictures {

// Each call moves the state on by an odd constant and scrambles a copy of it, so the sequence
// depends on the seed alone. Unsigned overflow wraps and is part of the algorithm.
std::uint64_t Rng::next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53; the largest
// result is 1 - 2^-53, never 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range extrapolate.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Takes 0xRRGGBB: 0xff8000 becomes r = 1, g = 128/255 (about 0.502), b = 0.
Rgb hex(std::uint32_t rgb) { return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0}; }

void set_source(const Context& cr, const Rgb& c, double alpha) { cr->set_source_rgba(c.r, c.g, c.b, alpha); }

void add_stop(const Cairo::RefPtr<Cairo::Gradient>& g, double offset, const Rgb& c, double alpha) {
  g->add_color_stop_rgba(offset, c.r, c.g, c.b, alpha);
}

// Cairo clears a new image surface, so it starts fully transparent.
Surface new_surface(int width, int height) {
  return Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, width, height);
}

namespace {

// One box pass along a line of `n` pixels, `step` bytes apart; edges clamp.
void box_line(unsigned char* base, int n, int step, int radius, std::vector<int>& tmp) {
  // Results collect here because the sliding sum still needs the original values of pixels already
  // passed.
  tmp.assign(static_cast<std::size_t>(n) * 4, 0);
  const int window = 2 * radius + 1;
  for (int ch = 0; ch < 4; ++ch) {
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += base[std::clamp(i, 0, n - 1) * step + ch];
    for (int i = 0; i < n; ++i) {
      // Adding half the window rounds to nearest. With radius 1 and values 0, 30, 60 the sums are
      // 30, 90 and 150, giving 10, 30 and 50. Moving the sum on costs one add and one subtract,
      // whatever the radius.
      tmp[static_cast<std::size_t>(i) * 4 + ch] = (sum + window / 2) / window;
      const int out = std::clamp(i - radius, 0, n - 1);
      const int in = std::clamp(i + radius + 1, 0, n - 1);
      sum += base[in * step + ch] - base[out * step + ch];
    }
  }
  for (int i = 0; i < n; ++i)
    for (int ch = 0; ch < 4; ++ch)
      base[i * step + ch] = static_cast<unsigned char>(tmp[static_cast<std::size_t>(i) * 4 + ch]);
}

}  // namespace

void blur(const Surface& s, int radius) {
  if (radius <= 0) return;
  s->flush();
  unsigned char* data = s->get_data();
  const int w = s->get_width();
  const int h = s->get_height();
  const int stride = s->get_stride();
  std::vector<int> tmp;
  // Three passes of a box a third as wide come close to a gaussian.
  const int r = std::max(1, radius / 2);
  // A box blur separates into rows and columns, so the same routine serves both: neighbours are 4
  // bytes apart along a row and one stride apart down a column.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) box_line(data + y * stride, w, 4, r, tmp);
    for (int x = 0; x < w; ++x) box_line(data + x * 4, h, stride, r, tmp);
  }
  s->mark_dirty();
}

void zoom_blur(const Surface& s, double cx, double cy, double strength, int samples) {
  s->flush();
  const int w = s->get_width();
  const int h = s->get_height();
  const int stride = s->get_stride();
  unsigned char* data = s->get_data();
  // Reads come from this copy, since an output pixel samples places the loop may already have
  // overwritten.
  const std::vector<unsigned char> src(data, data + static_cast<std::size_t>(stride) * h);

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = x - cx;
      const double dy = y - cy;
      double acc[4] = {0, 0, 0, 0};
      for (int i = 0; i < samples; ++i) {
        // Runs from the pixel itself (t = 1) to 1 - strength: strength 0.2 with 5 samples gives 1,
        // 0.95, 0.9, 0.85, 0.8. The max avoids dividing by zero for a single sample.
        const double t = 1.0 - strength * i / std::max(1, samples - 1);
        // Stopping just short of the last pixel keeps the right and lower neighbours inside the
        // image: at width 1024 the limit 1022.999 gives x0 = 1022 and a neighbour at 1023.
        const double sx = std::clamp(cx + dx * t, 0.0, w - 1.001);
        const double sy = std::clamp(cy + dy * t, 0.0, h - 1.001);
        const int x0 = static_cast<int>(sx);
        const int y0 = static_cast<int>(sy);
        const double fx = sx - x0;
        const double fy = sy - y0;
        const unsigned char* p00 = &src[static_cast<std::size_t>(y0) * stride + x0 * 4];
        const unsigned char* p10 = p00 + 4;
        const unsigned char* p01 = p00 + stride;
        const unsigned char* p11 = p01 + 4;
        for (int ch = 0; ch < 4; ++ch) {
          const double top = p00[ch] + (p10[ch] - p00[ch]) * fx;
          const double bottom = p01[ch] + (p11[ch] - p01[ch]) * fx;
          acc[ch] += top + (bottom - top) * fy;
        }
      }
      unsigned char* out = data + static_cast<std::size_t>(y) * stride + x * 4;
      for (int ch = 0; ch < 4; ++ch) out[ch] = static_cast<unsigned char>(std::lround(acc[ch] / samples));
    }
  }
  s->mark_dirty();
}

namespace {

// Weights of an area-averaging resampler from `in` to `out` samples: every
// output sample covers in/out input samples, partial ones by their fraction.
struct Tap {
  int index;
  double weight;
};

std::vector<std::vector<Tap>> area_taps(int in, int out) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(out));
  const double scale = static_cast<double>(in) / out;
  for (int o = 0; o < out; ++o) {
    const double a = o * scale;
    const double b = (o + 1) * scale;
    for (int i = static_cast<int>(std::floor(a)); i < std::min(in, static_cast<int>(std::ceil(b))); ++i) {
      const double cover = std::min<double>(b, i + 1) - std::max<double>(a, i);
      // Drops slivers that exist only through floating-point rounding at a boundary.
      if (cover > 1e-9) taps[static_cast<std::size_t>(o)].push_back({i, cover / scale});
    }
  }
  return taps;
}

}  // namespace

Surface scaled_copy(const Surface& s, int width, int height) {
  s->flush();
  const int w = s->get_width();
  const int h = s->get_height();
  const int stride = s->get_stride();
  const unsigned char* data = s->get_data();
  const auto xt = area_taps(w, width);
  const auto yt = area_taps(h, height);

  // Holds the image at its new width but old height. Keeping doubles between the two passes means
  // values are rounded once, at the end.
  std::vector<double> rows(static_cast<std::size_t>(width) * h * 4, 0.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < width; ++x)
      for (const Tap& t : xt[static_cast<std::size_t>(x)])
        for (int ch = 0; ch < 4; ++ch)
          rows[(static_cast<std::size_t>(y) * width + x) * 4 + ch] +=
              t.weight * data[static_cast<std::size_t>(y) * stride + t.index * 4 + ch];

  Surface result = new_surface(width, height);
  result->flush();
  unsigned char* out = result->get_data();
  const int ostride = result->get_stride();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int ch = 0; ch < 4; ++ch) {
        double v = 0;
        for (const Tap& t : yt[static_cast<std::size_t>(y)])
          v += t.weight * rows[(static_cast<std::size_t>(t.index) * width + x) * 4 + ch];
        out[static_cast<std::size_t>(y) * ostride + x * 4 + ch] =
            static_cast<unsigned char>(std::clamp<long>(std::lround(v), 0, 255));
      }
  result->mark_dirty();
  return result;
}

void save_jpeg(const Surface& s, const std::string& path) {
  s->flush();
  const int w = s->get_width();
  const int h = s->get_height();
  const int stride = s->get_stride();
  const unsigned char* data = s->get_data();

  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  if (!pixbuf) throw std::runtime_error("cannot allocate pixbuf for " + path);
  // Rows may be padded, so the stride is asked for instead of assumed to be 3 * w.
  const int pstride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Cairo keeps native-endian 0xAARRGGBB words; JPEG has no alpha,
      // so the backgrounds are drawn opaque and alpha is dropped here.
      std::uint32_t px;
      // Copying into a word avoids alignment and aliasing trouble, and lets the shifts below work
      // on either byte order.
      std::memcpy(&px, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
      guchar* o = pixels + static_cast<std::size_t>(y) * pstride + x * 3;
      o[0] = static_cast<guchar>((px >> 16) & 0xff);
      o[1] = static_cast<guchar>((px >> 8) & 0xff);
      o[2] = static_cast<guchar>(px & 0xff);
    }
  }
  GError* error = nullptr;
  const gboolean ok = gdk_pixbuf_save(pixbuf, path.c_str(), "jpeg", &error, "quality", "92", nullptr);
  // Released before the result is checked, so the throwing path does not leak it.
  g_object_unref(pixbuf);
  if (!ok) {
    // The text is copied because freeing the error also frees its message.
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot write " + path + ": " + message);
  }
}

}  // namespace pictures
