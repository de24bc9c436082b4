/*
 * Renders three title banners as Cairo surfaces of equal height. The first is flat work: one text
 * path traced twice, for a shadow and then for an outlined gradient fill. The other two rasterise
 * the text to a coverage mask, derive a height field from it, light that with shade() and paint
 * the lit face over edges drawn with Cairo. Mask and edges come from the same text lambda, so they
 * line up when the face is painted at the origin.
 */
#include "lettering.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace pictures {

namespace {

constexpr int kBannerHeight = 93;
const char* const kName = "Norvex";

// Single-channel float image, used for masks and height fields.
struct Plane {
  int w, h;
  std::vector<float> v;
  Plane(int width, int height) : w(width), h(height), v(static_cast<std::size_t>(width) * height, 0.0f) {}
  float& at(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
  // Clamps to the nearest border pixel, so shade() can ask for neighbours one step outside the
  // image. at() has no such guard and needs coordinates in range.
  float get(int x, int y) const {
    return v[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
  }
};

Plane alpha_of(const Surface& s) {
  // Cairo may still hold pending drawing, so it is flushed before the pixels are read directly.
  s->flush();
  Plane p(s->get_width(), s->get_height());
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      p.at(x, y) = s->get_data()[static_cast<std::size_t>(y) * s->get_stride() + x * 4 + 3] / 255.0f;
  return p;
}

// `path` only has to trace; the fill happens here. The white is arbitrary because only alpha is
// read back, and antialiasing gives edge pixels fractional values.
template <typename Path>
Plane mask_of(int w, int h, Path path) {
  Surface s = new_surface(w, h);
  auto cr = Cairo::Context::create(s);
  path(cr);
  cr->set_source_rgb(1, 1, 1);
  cr->fill();
  return alpha_of(s);
}

// Chisel height field: distance from each inside pixel to the outside,
// capped at `depth`, so the letter edges slope evenly up to a flat top.
Plane chisel_height(const Plane& mask, int depth) {
  Plane height(mask.w, mask.h);
  // An outside pixel depth + 1 steps away scores at least depth + 0.5, which is above the cap, so
  // a wider search could not change the result.
  const int reach = depth + 1;
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < mask.w; ++x) {
      if (mask.get(x, y) < 0.5f) continue;
      // Starting at the cap gives pixels far from an edge the full depth.
      float best = static_cast<float>(depth);
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx;
          const int sy = y + dy;
          // Positions beyond the image count as outside, so a letter touching the border slopes
          // there too.
          const bool outside = sx < 0 || sy < 0 || sx >= mask.w || sy >= mask.h || mask.get(sx, sy) < 0.5f;
          if (!outside) continue;
          // The antialiased value says where inside the pixel the edge lies.
          const float edge = std::sqrt(static_cast<float>(dx * dx + dy * dy)) - 0.5f +
                             (sx < 0 || sy < 0 || sx >= mask.w || sy >= mask.h ? 0.0f : mask.get(sx, sy));
          // An empty direct neighbour gives 1 - 0.5 + 0 = 0.5; one with coverage 0.2 gives 0.7,
          // since the edge lies further out.
          best = std::min(best, edge);
        }
      height.at(x, y) = best;
    }
  return height;
}

Plane blurred(const Plane& p, int radius) {
  Surface s = new_surface(p.w, p.h);
  s->flush();
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const auto a = static_cast<unsigned char>(std::clamp(p.get(x, y), 0.0f, 1.0f) * 255.0f + 0.5f);
      unsigned char* px = s->get_data() + static_cast<std::size_t>(y) * s->get_stride() + x * 4;
      // Equal channels keep the pixel valid as premultiplied colour while blur() works on it; only
      // alpha is used afterwards.
      px[0] = px[1] = px[2] = px[3] = a;
    }
  s->mark_dirty();
  blur(s, radius);
  return alpha_of(s);
}

// Initialised by position below, so the order of the fields matters. The direction must not be all
// zero, because shade() divides by its length.
struct Light {
  double x, y, z;  // direction towards the light, any length
  double ambient;
  double diffuse;
  double specular;
  double shininess;
  double relief;  // how steep the height field looks
};

// Lights the face of the lettering: `height` gives its shape, `base` its
// colour at each pixel; the result keeps the coverage of `mask`.
Surface shade(const Plane& mask, const Plane& height, const Light& light, const std::function<Rgb(int, int)>& base) {
  Surface s = new_surface(mask.w, mask.h);
  s->flush();
  const double ll = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
  const double lx = light.x / ll, ly = light.y / ll, lz = light.z / ll;
  // Half-way vector between the light and a viewer straight in front.
  double hx = lx, hy = ly, hz = lz + 1.0;
  const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  hx /= hl;
  hy /= hl;
  hz /= hl;
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < mask.w; ++x) {
      const double a = mask.get(x, y);
      // Uncovered pixels are left untouched, and `base` is not called for them.
      if (a <= 0) continue;
      // Central difference across two pixels, scaled by relief: heights 0.2 and 0.4 with relief 9
      // give 0.1 * 9 = 0.9. The normal takes the negated slope, so a face rising to the right
      // looks left.
      const double gx = (height.get(x + 1, y) - height.get(x - 1, y)) * 0.5 * light.relief;
      const double gy = (height.get(x, y + 1) - height.get(x, y - 1)) * 0.5 * light.relief;
      double nx = -gx, ny = -gy, nz = 1.0;
      const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= nl;
      ny /= nl;
      nz /= nl;
      const double diff = std::max(0.0, nx * lx + ny * ly + nz * lz);
      const double highlight = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), light.shininess);
      const Rgb c = base(x, y);
      const double k = light.ambient + light.diffuse * diff;
      const double add = light.specular * highlight;
      const double rgb[3] = {c.r * k + add, c.g * k + add, c.b * k + add};
      unsigned char* px = s->get_data() + static_cast<std::size_t>(y) * s->get_stride() + x * 4;
      // Colour is stored multiplied by coverage, as Cairo expects. Clamping to 1 before that keeps
      // a strong highlight from pushing a channel above alpha.
      std::uint32_t word = static_cast<std::uint32_t>(std::lround(a * 255)) << 24;
      for (int ch = 0; ch < 3; ++ch)
        word |= static_cast<std::uint32_t>(std::lround(std::clamp(rgb[ch], 0.0, 1.0) * a * 255)) << (16 - 8 * ch);
      std::memcpy(px, &word, 4);
    }
  s->mark_dirty();
  return s;
}

}  // namespace

Surface draw_blackletter_title() {
  constexpr int width = 200;
  Surface s = new_surface(width, kBannerHeight);
  auto cr = Cairo::Context::create(s);
  auto text = [](const Context& c) { add_text_path(c, "Blankenburg_UNZ1A", kName, 8, 10, 184, 70); };
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);

  // Hard drop shadow: GIF keeps no soft edges, so it is part of the outline.
  cr->save();
  cr->translate(2.5, 3);
  text(cr);
  // The stroke is centred on the path, so it widens the shadow by 2.5 pixels on each side,
  // matching the outline below.
  cr->set_line_width(5);
  set_source(cr, hex(0x1a0c00));
  cr->stroke_preserve();
  cr->fill();
  cr->restore();

  // Filling consumed the path and restore() does not bring it back, so the text is traced again.
  text(cr);
  set_source(cr, hex(0x2a1400));
  cr->set_line_width(5);
  // Stroked before the fill: the gold then covers the inner half of the line and leaves the letter
  // shapes at full width.
  cr->stroke_preserve();
  auto gold = Cairo::LinearGradient::create(0, 14, 0, 80);
  add_stop(gold, 0.0, hex(0xfffbc2));
  add_stop(gold, 0.35, hex(0xffe23a));
  add_stop(gold, 0.7, hex(0xf7b900));
  add_stop(gold, 1.0, hex(0xd98a00));
  cr->set_source(gold);
  cr->fill();
  return s;
}

Surface draw_metal_title() {
  constexpr int width = 420;
  auto text = [](const Context& c) { add_text_path(c, "DejaVu Serif Bold", kName, 14, 9, 392, 70); };
  const Plane mask = mask_of(width, kBannerHeight, text);
  const Plane height = blurred(mask, 7);

  // Gunmetal with a chrome-like horizon: light band above, dark below.
  auto metal = [](int, int y) {
    // The 9 and 70 repeat the values given to add_text_path and must change with them. The dark
    // horizon starts at t = 0.5, which is y = 44. Rows outside the text give t below 0 or above 1,
    // hence the clamps in the outer bands.
    const double t = (y - 9) / 70.0;
    if (t < 0.42) return mix(hex(0x5c6470), hex(0xaab3bd), std::clamp(t / 0.42, 0.0, 1.0));
    if (t < 0.5) return mix(hex(0xaab3bd), hex(0x1c2026), (t - 0.42) / 0.08);
    return mix(hex(0x1c2026), hex(0x4a525d), std::clamp((t - 0.5) / 0.5, 0.0, 1.0));
  };
  // On a flat area the normal meets this light at about 0.68, so the base colour is scaled by 0.55
  // + 0.6 * 0.68, or roughly 0.96, before the highlight is added.
  const Light light{-1.0, -1.4, 1.6, 0.55, 0.6, 0.55, 24, 9.0};
  const Surface face = shade(mask, height, light, metal);

  Surface s = new_surface(width, kBannerHeight);
  auto cr = Cairo::Context::create(s);
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);
  // Relief: the letters stand out of the page by a few pixels of solid edge.
  for (int i = 5; i >= 1; --i) {
    cr->save();
    cr->translate(i * 0.7, i * 0.9);
    text(cr);
    set_source(cr, mix(hex(0x0b0d10), hex(0x2a3038), (5 - i) / 5.0));
    cr->fill();
    cr->restore();
  }
  text(cr);
  set_source(cr, hex(0x07080a));
  cr->set_line_width(2.4);
  cr->stroke();
  // The face goes on last and hides the inner half of the outline, leaving about 1.2 pixels
  // visible around the letters.
  cr->set_source(face, 0, 0);
  cr->paint();
  return s;
}

Surface draw_bevel_title() {
  constexpr int width = 504;
  auto text = [](const Context& c) { add_text_path(c, "FreeSerif Bold", "NORVEX", 12, 11, 480, 68, 0.08); };
  const Plane mask = mask_of(width, kBannerHeight, text);
  const Plane height = blurred(chisel_height(mask, 5), 1);

  // Top and height again repeat the 11 and 68 passed to add_text_path.
  auto grey = [](int, int y) { return mix(hex(0x5e6064), hex(0x3a3b3e), std::clamp((y - 11) / 68.0, 0.0, 1.0)); };
  const Light light{-1.0, -1.3, 1.1, 0.35, 1.0, 0.3, 16, 2.4};
  const Surface face = shade(mask, height, light, grey);

  Surface s = new_surface(width, kBannerHeight);
  auto cr = Cairo::Context::create(s);
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);
  // The saved state confines the shadow's offset; without the restore the outline would shift away
  // from the face.
  cr->save();
  cr->translate(2, 2.5);
  text(cr);
  set_source(cr, hex(0x141414));
  cr->set_line_width(2);
  cr->stroke_preserve();
  cr->fill();
  cr->restore();
  text(cr);
  set_source(cr, hex(0x1b1b1c));
  cr->set_line_width(2);
  cr->stroke();
  cr->set_source(face, 0, 0);
  cr->paint();
  return s;
}

}  // namespace pictures
