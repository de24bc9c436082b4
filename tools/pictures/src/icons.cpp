#include "pictures.h"

#include <cmath>

namespace pictures {

namespace {

constexpr int kSize = 50;
constexpr double kCentre = kSize / 2.0;

const Rgb kPaper = hex(0xffffff);
const Rgb kInk = hex(0x0a2463);  // outline
const Rgb kBlueTop = hex(0x8cc4ff);
const Rgb kBlueMid = hex(0x2b74e4);
const Rgb kBlueLow = hex(0x0d3c9e);

// Shared blue body: vertical gradient with a glossy upper highlight, so all
// four buttons read as one set.
Cairo::RefPtr<Cairo::LinearGradient> body_gradient(double top, double bottom) {
  auto g = Cairo::LinearGradient::create(0, top, 0, bottom);
  add_stop(g, 0.0, kBlueTop);
  add_stop(g, 0.45, kBlueMid);
  add_stop(g, 1.0, kBlueLow);
  return g;
}

Surface plain(const Rgb& paper) {
  Surface s = new_surface(kSize, kSize);
  auto cr = Cairo::Context::create(s);
  set_source(cr, paper);
  cr->paint();
  return s;
}

// Soft shadow of whatever `shape` traces, painted under the icon.
template <typename Shape>
void drop_shadow(const Surface& target, Shape shape, double dx, double dy, double alpha) {
  Surface layer = new_surface(kSize, kSize);
  auto lc = Cairo::Context::create(layer);
  lc->translate(dx, dy);
  shape(lc);
  lc->set_source_rgba(0, 0, 0, alpha);
  lc->fill();
  blur(layer, 3);
  auto cr = Cairo::Context::create(target);
  cr->set_source(layer, 0, 0);
  cr->paint();
}

template <typename Shape>
void glossy_body(const Surface& target, Shape shape, double top, double bottom, double gloss_alpha = 0.75) {
  auto cr = Cairo::Context::create(target);
  shape(cr);
  cr->set_source(body_gradient(top, bottom));
  cr->fill_preserve();
  cr->save();
  cr->clip_preserve();
  cr->begin_new_path();
  // Highlight: a wide ellipse over the upper half.
  cr->save();
  cr->translate(kCentre, top + (bottom - top) * 0.12);
  cr->scale(26, (bottom - top) * 0.42);
  cr->arc(0, 0, 1, 0, 2 * M_PI);
  cr->restore();
  auto gloss = Cairo::LinearGradient::create(0, top, 0, top + (bottom - top) * 0.55);
  gloss->add_color_stop_rgba(0, 1, 1, 1, gloss_alpha);
  gloss->add_color_stop_rgba(1, 1, 1, 1, 0.08);
  cr->set_source(gloss);
  cr->fill();
  cr->restore();
  shape(cr);
  set_source(cr, kInk);
  cr->set_line_width(1.3);
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);
  cr->stroke();
}

// Arrow with its tip at the left; `mirror` flips it to point right.
void arrow_path(const Context& cr, bool mirror) {
  const double pts[][2] = {
      {6, 25}, {23, 11.5}, {23, 19}, {43.5, 19}, {43.5, 31}, {23, 31}, {23, 38.5},
  };
  bool first = true;
  for (const auto& p : pts) {
    const double x = mirror ? kSize - p[0] : p[0];
    if (first)
      cr->move_to(x, p[1]);
    else
      cr->line_to(x, p[1]);
    first = false;
  }
  cr->close_path();
}

Surface arrow_icon(bool mirror) {
  Surface s = plain(kPaper);
  auto shape = [mirror](const Context& cr) { arrow_path(cr, mirror); };
  drop_shadow(s, shape, 1.2, 1.6, 0.45);
  glossy_body(s, shape, 11.5, 38.5);
  return s;
}

// One arrow bent along the circle, from angle a0 to a1 (clockwise on screen)
// with its head at a1.
void bent_arrow(const Context& cr, double a0, double a1) {
  constexpr double r = 9.8;       // centre line of the band
  constexpr double band = 2.6;    // half width of the band
  constexpr double head = 5.2;    // half width of the head
  constexpr double reach = 0.72;  // head length, in radians along the circle
  auto at = [&](double radius, double a, double* x, double* y) {
    *x = kCentre + radius * std::cos(a);
    *y = kCentre + radius * std::sin(a);
  };
  double x, y;
  cr->begin_new_sub_path();
  cr->arc(kCentre, kCentre, r + band, a0, a1);
  at(r + head, a1, &x, &y);
  cr->line_to(x, y);
  at(r, a1 + reach, &x, &y);
  cr->line_to(x, y);
  at(r - head, a1, &x, &y);
  cr->line_to(x, y);
  at(r - band, a1, &x, &y);
  cr->line_to(x, y);
  cr->arc_negative(kCentre, kCentre, r - band, a1, a0);
  cr->close_path();
}

void refresh_path(const Context& cr) {
  const double deg = M_PI / 180.0;
  // Two identical arrows half a turn apart, each chasing the other's tail.
  for (int k = 0; k < 2; ++k) {
    const double base = k * M_PI;
    bent_arrow(cr, base + 196 * deg, base + 312 * deg);
  }
}

}  // namespace

Surface draw_back_icon() { return arrow_icon(false); }

Surface draw_forward_icon() { return arrow_icon(true); }

Surface draw_refresh_icon() {
  Surface s = plain(kPaper);
  drop_shadow(s, refresh_path, 1.2, 1.6, 0.45);
  glossy_body(s, refresh_path, 10, 40, 0.5);
  return s;
}

Surface draw_stop_icon() {
  // The stop button's face is black, so the X sits on black with a glow.
  Surface s = plain(hex(0x000000));
  const double lo = 14.5;
  const double hi = kSize - lo;
  auto cross = [&](const Context& cr) {
    cr->move_to(lo, lo);
    cr->line_to(hi, hi);
    cr->move_to(hi, lo);
    cr->line_to(lo, hi);
  };

  Surface glow = new_surface(kSize, kSize);
  {
    auto gc = Cairo::Context::create(glow);
    cross(gc);
    gc->set_line_cap(Cairo::Context::LineCap::ROUND);
    gc->set_line_width(11);
    set_source(gc, hex(0x2f7dff), 0.9);
    gc->stroke();
    blur(glow, 5);
  }
  auto cr = Cairo::Context::create(s);
  cr->set_source(glow, 0, 0);
  cr->paint();

  cr->set_line_cap(Cairo::Context::LineCap::ROUND);
  cross(cr);
  set_source(cr, hex(0x061a4a));
  cr->set_line_width(8.6);
  cr->stroke();
  cross(cr);
  cr->set_source(body_gradient(lo - 3, hi + 3));
  cr->set_line_width(6.4);
  cr->stroke();
  // Thin glint down the middle of each bar, short of the rounded ends.
  cr->move_to(lo + 3, lo + 3);
  cr->line_to(hi - 3, hi - 3);
  cr->move_to(hi - 3, lo + 3);
  cr->line_to(lo + 3, hi - 3);
  cr->set_source_rgba(1, 1, 1, 0.35);
  cr->set_line_width(1.4);
  cr->stroke();
  return s;
}

}  // namespace pictures
