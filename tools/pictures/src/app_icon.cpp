#include "lettering.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// The badge is designed on a 512-unit square and drawn afresh at every size,
// so small sizes get sharp edges instead of a blurred reduction.
constexpr double kDesign = 512;

void rounded_square(const Context& cr, double x, double y, double size, double radius) {
  const double r = std::min(radius, size / 2);
  cr->begin_new_sub_path();
  cr->arc(x + size - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + size - r, y + size - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + size - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace

Surface draw_app_icon(int size) {
  Surface s = new_surface(size, size);
  const double unit = size / kDesign;
  // Small sizes have no room for a margin and a shadow; they fill the square.
  const bool small = size < 48;
  const double margin = small ? 0 : 28;
  const double side = kDesign - 2 * margin - (small ? 0 : 12);
  const double radius = small ? 72 : 92;
  auto badge = [&](const Context& c) { rounded_square(c, margin, margin, side, radius); };
  // Hairlines thinner than a pixel vanish at small sizes.
  auto line = [&](double width) { return std::max(width, 1.0 / unit); };

  if (!small) {
    Surface shadow = new_surface(size, size);
    auto sc = Cairo::Context::create(shadow);
    sc->scale(unit, unit);
    sc->translate(0, 10);
    badge(sc);
    sc->set_source_rgba(0, 0, 0, 0.55);
    sc->fill();
    blur(shadow, std::max(1, static_cast<int>(std::lround(14 * unit))));
    auto cr = Cairo::Context::create(s);
    cr->set_source(shadow, 0, 0);
    cr->paint();
  }

  auto cr = Cairo::Context::create(s);
  cr->scale(unit, unit);
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);

  // Dark red ground glowing from behind the letter, as in the red background.
  const double mid = margin + side / 2;
  auto ground = Cairo::RadialGradient::create(mid, mid - side * 0.12, 0, mid, mid, side * 0.72);
  add_stop(ground, 0.0, hex(0xd8260c));
  add_stop(ground, 0.45, hex(0x8e0805));
  add_stop(ground, 1.0, hex(0x2e0002));
  badge(cr);
  cr->set_source(ground);
  cr->fill();

  // Gloss on the upper half, kept inside the badge.
  cr->save();
  badge(cr);
  cr->clip();
  auto gloss = Cairo::LinearGradient::create(0, margin, 0, mid);
  add_stop(gloss, 0.0, hex(0xffffff), 0.28);
  add_stop(gloss, 1.0, hex(0xffffff), 0.0);
  cr->save();
  cr->translate(mid, margin - side * 0.18);
  cr->scale(side * 0.75, side * 0.62);
  cr->arc(0, 0, 1, 0, 2 * M_PI);
  cr->restore();
  cr->set_source(gloss);
  cr->fill();
  cr->restore();

  // Gold rim inside a dark edge.
  const double rim = small ? 20 : 16;
  rounded_square(cr, margin + rim, margin + rim, side - 2 * rim, radius - rim);
  auto gold_rim = Cairo::LinearGradient::create(0, margin, 0, margin + side);
  add_stop(gold_rim, 0.0, hex(0xfff3a0));
  add_stop(gold_rim, 0.5, hex(0xf2b600));
  add_stop(gold_rim, 1.0, hex(0x9c5a00));
  cr->set_source(gold_rim);
  cr->set_line_width(line(small ? 14 : 9));
  cr->stroke();
  badge(cr);
  set_source(cr, hex(0x1c0002));
  cr->set_line_width(line(6));
  cr->stroke();

  // The blackletter N of the first title banner: dark outline, gold face,
  // and a yellow edge around it that keeps it clear of the dark ground.
  const double box = side * (small ? 0.74 : 0.66);
  auto letter = [&](const Context& c) {
    add_text_path(c, "Blankenburg_UNZ1A", "N", mid - box / 2, mid - box / 2 + side * 0.01, box, box);
  };
  cr->save();
  cr->translate(8, 11);
  letter(cr);
  cr->set_source_rgba(0.06, 0.0, 0.0, 0.7);
  cr->set_line_width(line(small ? 30 : 26));
  cr->stroke_preserve();
  cr->fill();
  cr->restore();
  letter(cr);
  set_source(cr, hex(0xffe23a));
  cr->set_line_width(line(small ? 30 : 26));
  cr->stroke_preserve();
  set_source(cr, hex(0x2a1400));
  cr->set_line_width(line(small ? 16 : 13));
  cr->stroke_preserve();
  auto gold = Cairo::LinearGradient::create(0, mid - box / 2, 0, mid + box / 2);
  add_stop(gold, 0.0, hex(0xfffbc2));
  add_stop(gold, 0.35, hex(0xffe23a));
  add_stop(gold, 0.7, hex(0xf7b900));
  add_stop(gold, 1.0, hex(0xd98a00));
  cr->set_source(gold);
  cr->fill();
  return s;
}

void save_png(const Surface& s, const std::string& path) { s->write_to_png(path); }

}  // namespace pictures
