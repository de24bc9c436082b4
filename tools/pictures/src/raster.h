#pragma once

#include <cairomm/cairomm.h>

#include <cstdint>
#include <string>

namespace pictures {

using Surface = Cairo::RefPtr<Cairo::ImageSurface>;
using Context = Cairo::RefPtr<Cairo::Context>;

// Small self-contained generator: std:: distributions differ between
// standard libraries, and the artwork has to come out identical everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return static_cast<int>(uniform() * n); }

 private:
  std::uint64_t state_;
};

struct Rgb {
  double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb hex(std::uint32_t rgb);
void set_source(const Context& cr, const Rgb& c, double alpha = 1.0);
void add_stop(const Cairo::RefPtr<Cairo::Gradient>& g, double offset, const Rgb& c, double alpha = 1.0);

Surface new_surface(int width, int height);

// Blurs in place; three box passes approximate a gaussian of about `radius`.
void blur(const Surface& s, int radius);

// Zoom ("radial") blur: every pixel becomes the average of the pixels on the
// segment between it and a point `strength` of the way towards the centre.
void zoom_blur(const Surface& s, double cx, double cy, double strength, int samples);

// Resampled copy with an area filter, for the gallery thumbnails.
Surface scaled_copy(const Surface& s, int width, int height);

// Writes an opaque surface as JPEG (quality 92); throws on failure.
void save_jpeg(const Surface& s, const std::string& path);

}  // namespace pictures
