#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>
#include <vector>

namespace pictures {

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;
// The browser window shows the top-left 1014x732 of a background, so the
// compositions are centred on that part rather than on the whole picture.
constexpr double kMidX = 1014 / 2.0;
constexpr double kMidY = 732 / 2.0;

struct Stop {
  double at;
  Rgb colour;
};

Rgb ramp_colour(const std::vector<Stop>& ramp, double t) {
  if (t <= ramp.front().at) return ramp.front().colour;
  for (std::size_t i = 1; i < ramp.size(); ++i)
    if (t <= ramp[i].at) {
      const double f = (t - ramp[i - 1].at) / (ramp[i].at - ramp[i - 1].at);
      return mix(ramp[i - 1].colour, ramp[i].colour, f);
    }
  return ramp.back().colour;
}

// Turns a grey picture into a colour one: each pixel's brightness picks its
// colour from the ramp.
void colourise(const Surface& s, const std::vector<Stop>& ramp) {
  s->flush();
  std::vector<std::uint32_t> lut(256);
  for (int i = 0; i < 256; ++i) {
    const Rgb c = ramp_colour(ramp, i / 255.0);
    lut[static_cast<std::size_t>(i)] = 0xff000000u | (static_cast<std::uint32_t>(std::lround(c.r * 255)) << 16) |
                                       (static_cast<std::uint32_t>(std::lround(c.g * 255)) << 8) |
                                       static_cast<std::uint32_t>(std::lround(c.b * 255));
  }
  for (int y = 0; y < s->get_height(); ++y) {
    unsigned char* row = s->get_data() + static_cast<std::size_t>(y) * s->get_stride();
    for (int x = 0; x < s->get_width(); ++x) {
      std::uint32_t px;
      std::memcpy(&px, row + x * 4, 4);
      const std::uint32_t out = lut[(px >> 16) & 0xff];
      std::memcpy(row + x * 4, &out, 4);
    }
  }
  s->mark_dirty();
}

void vignette(const Context& cr, double strength) {
  auto g = Cairo::RadialGradient::create(kMidX, kMidY, 250, kMidX, kMidY, 760);
  g->add_color_stop_rgba(0, 0, 0, 0, 0);
  g->add_color_stop_rgba(1, 0, 0, 0, strength);
  cr->set_source(g);
  cr->paint();
}

Surface opaque_canvas(const Rgb& fill) {
  Surface s = new_surface(kW, kH);
  auto cr = Cairo::Context::create(s);
  set_source(cr, fill);
  cr->paint();
  return s;
}

// Grey light streaks bursting out of (cx, cy): scattered specks and rays
// smeared towards the centre by a zoom blur.
Surface streak_field(Rng& rng, double cx, double cy, double glow) {
  Surface s = opaque_canvas(hex(0x000000));
  auto cr = Cairo::Context::create(s);

  auto core = Cairo::RadialGradient::create(cx, cy, 0, cx, cy, 330);
  core->add_color_stop_rgba(0, 1, 1, 1, glow);
  core->add_color_stop_rgba(0.4, 1, 1, 1, glow * 0.35);
  core->add_color_stop_rgba(1, 1, 1, 1, 0);
  cr->set_source(core);
  cr->paint();

  for (int i = 0; i < 1600; ++i) {
    const double a = rng.range(0, 2 * M_PI);
    const double r = std::pow(rng.uniform(), 0.8) * 720;
    const double size = rng.range(1.5, 4.0 + r / 40);
    const double v = std::pow(rng.uniform(), 1.6);
    cr->arc(cx + r * std::cos(a), cy + r * std::sin(a), size, 0, 2 * M_PI);
    cr->set_source_rgba(1, 1, 1, 0.25 + 0.75 * v);
    cr->fill();
  }
  cr->set_line_cap(Cairo::Context::LineCap::ROUND);
  for (int i = 0; i < 260; ++i) {
    const double a = rng.range(0, 2 * M_PI);
    const double r0 = rng.range(10, 260);
    const double r1 = r0 + rng.range(80, 620);
    cr->move_to(cx + r0 * std::cos(a), cy + r0 * std::sin(a));
    cr->line_to(cx + r1 * std::cos(a), cy + r1 * std::sin(a));
    cr->set_line_width(rng.range(1, 7));
    cr->set_source_rgba(1, 1, 1, rng.range(0.15, 0.7));
    cr->stroke();
  }
  zoom_blur(s, cx, cy, 0.5, 72);
  zoom_blur(s, cx, cy, 0.12, 24);
  return s;
}

// ---- bones -------------------------------------------------------------

const Rgb kBoneLight = hex(0xf4eedb);
const Rgb kBoneMid = hex(0xd3c9ad);
const Rgb kBoneDark = hex(0x8f8570);
const Rgb kBoneInk = hex(0x231e17);

// Right half of the skull outline mirrored onto the left, in a 100x122 box
// whose top centre is the origin.
void skull_outline(const Context& cr) {
  // x, y of the right half, as Bezier segments from the crown downwards.
  static const double right[][6] = {
      {30, 0, 50, 16, 50, 42},      // crown
      {50, 54, 47, 60, 46, 64},     // temple
      {50, 68, 50, 76, 44, 80},     // cheekbone
      {38, 83, 33, 84, 31, 88},     // under the cheekbone
      {30.5, 92, 30, 95, 30, 98},   // upper jaw
      {33, 104, 32, 112, 24, 117},  // angle of the jaw
      {16, 122, 6, 122, 0, 122},    // chin
  };
  cr->move_to(0, 0);
  for (const auto& c : right) cr->curve_to(c[0], c[1], c[2], c[3], c[4], c[5]);
  // Back up the left side: the same curves mirrored and reversed.
  const int n = static_cast<int>(std::size(right));
  for (int i = n - 1; i >= 0; --i) {
    const double* c = right[i];
    const double* prev = i > 0 ? right[i - 1] + 4 : nullptr;
    const double ex = prev ? -prev[0] : 0;
    const double ey = prev ? prev[1] : 0;
    cr->curve_to(-c[2], c[3], -c[0], c[1], ex, ey);
  }
  cr->close_path();
}

void eye_socket(const Context& cr, double side) {
  cr->move_to(side * 6, 53);
  cr->curve_to(side * 7, 43, side * 28, 39, side * 35, 48);
  cr->curve_to(side * 39, 56, side * 34, 68, side * 24, 68);
  cr->curve_to(side * 13, 69, side * 5, 62, side * 6, 53);
  cr->close_path();
}

void nose_hole(const Context& cr) {
  cr->move_to(0, 69);
  cr->curve_to(3, 71, 8, 79, 6, 83);
  cr->curve_to(4, 86, 1, 85, 0, 82);
  cr->curve_to(-1, 85, -4, 86, -6, 83);
  cr->curve_to(-8, 79, -3, 71, 0, 69);
  cr->close_path();
}

// A skull facing the viewer; `silhouette` fills just the outline with the
// current source (for shadows).
void skull(const Context& cr, bool silhouette) {
  if (silhouette) {
    skull_outline(cr);
    cr->fill();
    return;
  }
  skull_outline(cr);
  auto body = Cairo::RadialGradient::create(-14, 34, 4, -4, 52, 84);
  add_stop(body, 0.0, kBoneLight);
  add_stop(body, 0.55, kBoneMid);
  add_stop(body, 1.0, kBoneDark);
  cr->set_source(body);
  cr->fill_preserve();
  cr->save();
  cr->clip();
  // Hollow temples and cheeks.
  for (double side : {-1.0, 1.0}) {
    auto hollow = Cairo::RadialGradient::create(side * 47, 70, 0, side * 47, 70, 16);
    add_stop(hollow, 0, kBoneInk, 0.45);
    add_stop(hollow, 1, kBoneInk, 0.0);
    cr->set_source(hollow);
    cr->paint();
    auto cheek = Cairo::RadialGradient::create(side * 34, 92, 0, side * 34, 92, 12);
    add_stop(cheek, 0, kBoneInk, 0.4);
    add_stop(cheek, 1, kBoneInk, 0.0);
    cr->set_source(cheek);
    cr->paint();
  }
  cr->restore();

  // Teeth: two rows of rounded blocks with dark gaps.
  cr->save();
  cr->rectangle(-23, 89, 46, 21);
  set_source(cr, kBoneInk, 0.85);
  cr->fill();
  for (int row = 0; row < 2; ++row) {
    const double top = row == 0 ? 89.5 : 100.5;
    for (int i = 0; i < 8; ++i) {
      const double x = -22 + i * 5.5;
      const double h = row == 0 ? 9.5 - std::abs(i - 3.5) * 0.5 : 8.5 - std::abs(i - 3.5) * 0.5;
      const double y = top;
      cr->begin_new_sub_path();
      cr->arc(x + 2.35, y + 2, 2.1, M_PI, 1.5 * M_PI);
      cr->arc(x + 2.35, y + 2, 2.1, 1.5 * M_PI, 2 * M_PI);
      cr->line_to(x + 4.45, y + h - 1.5);
      cr->arc(x + 2.35, y + h - 1.5, 2.1, 0, M_PI);
      cr->close_path();
    }
  }
  auto teeth = Cairo::LinearGradient::create(0, 89, 0, 110);
  add_stop(teeth, 0, kBoneLight);
  add_stop(teeth, 1, kBoneMid);
  cr->set_source(teeth);
  cr->fill();
  cr->restore();

  for (double side : {-1.0, 1.0}) {
    eye_socket(cr, side);
    auto socket = Cairo::RadialGradient::create(side * 20, 58, 2, side * 21, 55, 17);
    add_stop(socket, 0, hex(0x050403));
    add_stop(socket, 0.75, hex(0x1c1712));
    add_stop(socket, 1, hex(0x4a4030));
    cr->set_source(socket);
    cr->fill_preserve();
    set_source(cr, kBoneInk);
    cr->set_line_width(1.6);
    cr->stroke();
    // Brow ridge highlight.
    cr->move_to(side * 9, 47);
    cr->curve_to(side * 14, 41, side * 27, 40, side * 33, 46);
    set_source(cr, hex(0xffffff), 0.45);
    cr->set_line_width(2.2);
    cr->stroke();
  }
  nose_hole(cr);
  set_source(cr, hex(0x0d0a07));
  cr->fill();

  // Cheekbone ridges and the hinge of the jaw.
  for (double side : {-1.0, 1.0}) {
    cr->move_to(side * 33, 64);
    cr->curve_to(side * 38, 70, side * 42, 74, side * 45, 79);
    cr->move_to(side * 30, 97);
    cr->curve_to(side * 26, 99, side * 25, 100, side * 23, 100);
  }
  set_source(cr, kBoneInk, 0.7);
  cr->set_line_width(1.4);
  cr->stroke();

  // Seams on the crown give it some age.
  cr->move_to(0, 2);
  cr->curve_to(4, 10, -3, 16, 2, 24);
  cr->curve_to(5, 29, 1, 33, 3, 36);
  set_source(cr, kBoneInk, 0.4);
  cr->set_line_width(1.0);
  cr->stroke();

  skull_outline(cr);
  set_source(cr, kBoneInk);
  cr->set_line_width(2.2);
  cr->stroke();
}

// One bone from a to b: knobbed ends joined by a waisted shaft. The parts
// are filled as one region, after a wider dark pass that leaves the outline.
struct BoneSpec {
  double ax, ay, bx, by;
  double end_a, end_b, shaft;
};

void bone_path(const Context& cr, const BoneSpec& b) {
  const double dx = b.bx - b.ax, dy = b.by - b.ay;
  const double len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  const double nx = -uy, ny = ux;
  const double w = b.shaft;
  // Waisted shaft, wound the same way as cairo's arcs.
  cr->begin_new_sub_path();
  cr->move_to(b.ax - nx * b.end_a * 0.9, b.ay - ny * b.end_a * 0.9);
  cr->curve_to(b.ax + ux * len * 0.35 - nx * w, b.ay + uy * len * 0.35 - ny * w, b.bx - ux * len * 0.35 - nx * w,
               b.by - uy * len * 0.35 - ny * w, b.bx - nx * b.end_b * 0.9, b.by - ny * b.end_b * 0.9);
  cr->line_to(b.bx + nx * b.end_b * 0.9, b.by + ny * b.end_b * 0.9);
  cr->curve_to(b.bx - ux * len * 0.35 + nx * w, b.by - uy * len * 0.35 + ny * w, b.ax + ux * len * 0.35 + nx * w,
               b.ay + uy * len * 0.35 + ny * w, b.ax + nx * b.end_a * 0.9, b.ay + ny * b.end_a * 0.9);
  cr->close_path();
  // Knuckles: each end is a pair of small lobes.
  for (const auto& [cx, cy, r] : {std::tuple{b.ax, b.ay, b.end_a}, std::tuple{b.bx, b.by, b.end_b}}) {
    for (double side : {-0.45, 0.45}) {
      cr->begin_new_sub_path();
      cr->arc(cx + nx * r * side, cy + ny * r * side, r * 0.68, 0, 2 * M_PI);
    }
  }
}

void draw_bone(const Context& cr, const BoneSpec& b, bool silhouette) {
  cr->set_fill_rule(Cairo::Context::FillRule::WINDING);
  bone_path(cr, b);
  if (silhouette) {
    cr->fill();
    return;
  }
  set_source(cr, kBoneInk);
  cr->set_line_width(3.2);
  cr->stroke_preserve();
  const double dx = b.bx - b.ax, dy = b.by - b.ay;
  const double len = std::hypot(dx, dy);
  const double nx = -dy / len, ny = dx / len;
  const double mx = (b.ax + b.bx) / 2, my = (b.ay + b.by) / 2;
  const double r = std::max(b.end_a, b.end_b);
  // Round shading across the bone, lit from the upper left.
  const double lit = nx * -0.7 + ny * -0.7 > 0 ? 1 : -1;
  auto g = Cairo::LinearGradient::create(mx + lit * nx * r, my + lit * ny * r, mx - lit * nx * r, my - lit * ny * r);
  add_stop(g, 0.0, kBoneLight);
  add_stop(g, 0.45, kBoneMid);
  add_stop(g, 1.0, kBoneDark);
  cr->set_source(g);
  cr->fill();
}

// A skeletal hand reaching upwards, wrist at the origin; the forearm runs
// down out of the picture.
void bony_hand(const Context& cr, double spread, bool silhouette) {
  const double deg = M_PI / 180;
  draw_bone(cr, {-13, 14, -20, 330, 10, 9, 6.5}, silhouette);
  draw_bone(cr, {13, 12, 21, 330, 9, 9, 5.5}, silhouette);
  // Wrist pebbles, two rows.
  static const double carpals[][3] = {
      {-17, -4, 7},  {-6, -2, 6.5}, {5, -3, 6.5}, {16, -2, 6.5},
      {-15, -16, 6}, {-5, -17, 6},  {5, -17, 6},  {14, -15, 5.5},
  };
  for (const auto& c : carpals) {
    if (!silhouette) {
      cr->arc(c[0], c[1], c[2] + 1.6, 0, 2 * M_PI);
      set_source(cr, kBoneInk);
      cr->fill();
    }
    cr->arc(c[0], c[1], c[2], 0, 2 * M_PI);
    if (!silhouette) {
      auto g = Cairo::RadialGradient::create(c[0] - 2, c[1] - 2, 0.5, c[0], c[1], c[2]);
      add_stop(g, 0, kBoneLight);
      add_stop(g, 1, kBoneDark);
      cr->set_source(g);
    }
    cr->fill();
  }
  struct Finger {
    double x, y, angle, curl;
    double lengths[4];
    double width;
  };
  // angle: degrees from straight up, positive to the right.
  const Finger fingers[] = {
      {-21, -12, -50 - spread, 14, {32, 27, 20, 0}, 1.0}, {-14, -25, -17 - spread * 0.6, 3, {50, 33, 21, 15}, 0.92},
      {-3, -27, -3, 1, {54, 37, 23, 16}, 0.95},           {8, -26, 10 + spread * 0.6, -2, {50, 34, 21, 15}, 0.9},
      {17, -22, 24 + spread, -4, {42, 26, 17, 13}, 0.8},
  };
  for (const Finger& f : fingers) {
    double x = f.x, y = f.y, a = f.angle;
    double end = 7.0 * f.width;
    for (int k = 0; k < 4 && f.lengths[k] > 0; ++k) {
      const double nx = x + f.lengths[k] * std::sin(a * deg);
      const double ny = y - f.lengths[k] * std::cos(a * deg);
      const double next_end = end * 0.82;
      draw_bone(cr, {x, y, nx, ny, end, next_end, end * 0.55}, silhouette);
      x = nx;
      y = ny;
      end = next_end;
      a += f.curl;
    }
  }
}

struct Placement {
  double x, y, scale, angle;
  bool mirror;
};

template <typename Draw>
void place(const Context& cr, const Placement& p, Draw draw) {
  cr->save();
  cr->translate(p.x, p.y);
  cr->rotate(p.angle * M_PI / 180);
  cr->scale(p.mirror ? -p.scale : p.scale, p.scale);
  draw();
  cr->restore();
}

// ---- swirls and the silver star ---------------------------------------

struct Swirl {
  double cx, cy;  // centre of the curl
  double radius;  // where the ribbon is widest
  double turns;
  double dir;  // +1 clockwise, -1 anticlockwise
  double phase;
  double width;
  double tail;  // radians of outward tail before the widest point
};

// A tapered ribbon rolling into a logarithmic spiral: thin tail, full
// body, then narrowing to a point at the heart of the curl.
void swirl_path(const Context& cr, const Swirl& sw) {
  const double span = sw.turns * 2 * M_PI;
  const double k = std::log(1 / 0.1) / span;
  const int n = 220;
  std::vector<double> px(n + 1), py(n + 1), pw(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = -sw.tail + (span + sw.tail) * i / n;  // angle past the widest point
    const double r = sw.radius * std::exp(-k * t);
    const double a = sw.phase + sw.dir * t;
    px[static_cast<std::size_t>(i)] = sw.cx + r * std::cos(a);
    py[static_cast<std::size_t>(i)] = sw.cy + r * std::sin(a);
    double w;
    if (t < 0)
      w = sw.width * std::sin((1 + t / sw.tail) * M_PI / 2);
    else
      w = sw.width * std::pow(r / sw.radius, 0.85);
    pw[static_cast<std::size_t>(i)] = std::max(0.6, w);
  }
  std::vector<double> lx, ly, rx, ry;
  for (int i = 0; i <= n; ++i) {
    const std::size_t a = static_cast<std::size_t>(std::max(0, i - 1));
    const std::size_t b = static_cast<std::size_t>(std::min(n, i + 1));
    const double tx = px[b] - px[a], ty = py[b] - py[a];
    const double tl = std::hypot(tx, ty);
    const double nx = -ty / tl, ny = tx / tl;
    const std::size_t j = static_cast<std::size_t>(i);
    lx.push_back(px[j] + nx * pw[j] / 2);
    ly.push_back(py[j] + ny * pw[j] / 2);
    rx.push_back(px[j] - nx * pw[j] / 2);
    ry.push_back(py[j] - ny * pw[j] / 2);
  }
  cr->begin_new_sub_path();
  cr->move_to(lx[0], ly[0]);
  for (std::size_t i = 1; i < lx.size(); ++i) cr->line_to(lx[i], ly[i]);
  for (std::size_t i = rx.size(); i-- > 0;) cr->line_to(rx[i], ry[i]);
  cr->close_path();
}

std::vector<Swirl> scatter_swirls(Rng& rng, int count, double r_lo, double r_hi, double w_lo, double w_hi) {
  std::vector<Swirl> out;
  for (int i = 0; i < count; ++i) {
    Swirl sw{};
    sw.cx = rng.range(-40, kW + 40);
    sw.cy = rng.range(-40, kH + 40);
    sw.radius = rng.range(r_lo, r_hi);
    sw.turns = rng.range(1.1, 1.9);
    sw.dir = rng.uniform() < 0.5 ? -1 : 1;
    sw.phase = rng.range(0, 2 * M_PI);
    sw.width = rng.range(w_lo, w_hi);
    sw.tail = rng.range(1.4, 2.6);
    out.push_back(sw);
  }
  return out;
}

// Point k of the star in polar form.
struct StarShape {
  double cx, cy;
  int points;
  double outer, minor, inner;  // long tips, short tips, valleys
  double lift;                 // height of the centre for the lighting
};

void star_vertex(const StarShape& st, int i, double* x, double* y) {
  // Even vertices are tips (alternating long and short), odd ones valleys.
  const double a = -M_PI / 2 + i * M_PI / st.points;
  double r = st.inner;
  if (i % 2 == 0) r = (i / 2) % 2 == 0 ? st.outer : st.minor;
  *x = st.cx + r * std::cos(a);
  *y = st.cy + r * std::sin(a);
}

void star_outline(const Context& cr, const StarShape& st) {
  for (int i = 0; i < 2 * st.points; ++i) {
    double x, y;
    star_vertex(st, i, &x, &y);
    if (i == 0)
      cr->move_to(x, y);
    else
      cr->line_to(x, y);
  }
  cr->close_path();
}

// Faceted silver: every tip is two triangles meeting in a ridge, shaded by
// the angle their surface makes with a light from the upper left.
void silver_star(const Context& cr, const StarShape& st) {
  const double lx = -0.45, ly = -0.75, lz = 0.9;
  const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  const Rgb dark = hex(0x2e3440);
  const Rgb bright = hex(0xf7f9fc);
  const int n = 2 * st.points;
  for (int i = 0; i < n; i += 2) {
    double tx, ty;
    star_vertex(st, i, &tx, &ty);
    for (int side : {-1, 1}) {
      double vx, vy;
      star_vertex(st, (i + side + n) % n, &vx, &vy);
      // Triangle centre (raised), tip, valley.
      const double ax = tx - st.cx, ay = ty - st.cy, az = -st.lift;
      const double bx = vx - st.cx, by = vy - st.cy, bz = -st.lift;
      double nx = ay * bz - az * by;
      double ny = az * bx - ax * bz;
      double nz = ax * by - ay * bx;
      if (nz < 0) {
        nx = -nx;
        ny = -ny;
        nz = -nz;
      }
      const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
      const double lambert = std::max(0.0, (nx * lx + ny * ly + nz * lz) / (nl * ll));
      const double level = std::clamp(0.1 + 0.95 * std::pow(lambert, 1.6), 0.0, 1.0);
      cr->move_to(st.cx, st.cy);
      cr->line_to(tx, ty);
      cr->line_to(vx, vy);
      cr->close_path();
      auto g = Cairo::LinearGradient::create(st.cx, st.cy, tx, ty);
      add_stop(g, 0, mix(dark, bright, std::min(1.0, level + 0.18)));
      add_stop(g, 1, mix(dark, bright, level * 0.8));
      cr->set_source(g);
      cr->fill_preserve();
      cr->set_source_rgba(1, 1, 1, 0.12);
      cr->set_line_width(0.8);
      cr->stroke();
    }
  }
  star_outline(cr, st);
  set_source(cr, hex(0x151a24));
  cr->set_line_width(1.6);
  cr->set_line_join(Cairo::Context::LineJoin::MITER);
  cr->stroke();
}

void glint(const Context& cr, double x, double y, double size) {
  auto g = Cairo::RadialGradient::create(x, y, 0, x, y, size);
  g->add_color_stop_rgba(0, 1, 1, 1, 0.95);
  g->add_color_stop_rgba(0.25, 0.8, 0.9, 1, 0.35);
  g->add_color_stop_rgba(1, 0.8, 0.9, 1, 0);
  cr->set_source(g);
  cr->move_to(x - size, y);
  cr->line_to(x + size, y);
  cr->move_to(x, y - size);
  cr->line_to(x, y + size);
  cr->set_line_width(1.6);
  cr->stroke();
  cr->arc(x, y, size * 0.3, 0, 2 * M_PI);
  cr->fill();
}

void silver_stroke(const Context& cr, double x0, double y0, double x1, double y1) {
  auto g = Cairo::LinearGradient::create(x0, y0, x1, y1);
  add_stop(g, 0, hex(0xf4f6fa));
  add_stop(g, 0.5, hex(0x8d96a6));
  add_stop(g, 1, hex(0x3a4150));
  cr->set_source(g);
}

// ---- flaming hawks -----------------------------------------------------

const Rgb kFireDeep = hex(0x6a0800);
const Rgb kFireRed = hex(0xd8240a);
const Rgb kFireOrange = hex(0xff8a10);
const Rgb kFireYellow = hex(0xffe27a);

// A flame-shaped feather from (bx, by) towards `angle` (radians, screen
// coordinates); `wave` bends the tip sideways into a lick of fire.
void flame_path(const Context& cr, double L, double w, double v) {
  cr->move_to(0, -w / 2);
  cr->curve_to(0.3 * L, -w * 0.75, 0.55 * L, -w * 0.35 + v, 0.7 * L, -w * 0.25 + v);
  cr->curve_to(0.82 * L, -w * 0.15 + v, 0.92 * L, v * 1.6 - w * 0.05, L, v * 2);
  cr->curve_to(0.9 * L, v * 1.2 + w * 0.1, 0.8 * L, w * 0.2 + v, 0.65 * L, w * 0.3 + v * 0.6);
  cr->curve_to(0.45 * L, w * 0.45, 0.25 * L, w * 0.75, 0, w / 2);
  cr->close_path();
}

void flame_feather(const Context& cr, double bx, double by, double angle, double length, double width, double wave,
                   double heat) {
  cr->save();
  cr->translate(bx, by);
  cr->rotate(angle);
  const double L = length, w = width, v = wave;
  flame_path(cr, L, w, v);
  auto g = Cairo::LinearGradient::create(0, 0, L, 0);
  add_stop(g, 0.0, kFireDeep);
  add_stop(g, 0.35, kFireRed);
  add_stop(g, 0.7, mix(kFireRed, kFireOrange, heat));
  add_stop(g, 1.0, mix(kFireOrange, kFireYellow, heat));
  cr->set_source(g);
  cr->fill_preserve();
  set_source(cr, hex(0x2a0300), 0.8);
  cr->set_line_width(1.4);
  cr->stroke();
  // Hot core running along the feather.
  cr->move_to(0.1 * L, 0);
  cr->curve_to(0.45 * L, 0, 0.7 * L, v * 0.7, 0.9 * L, v * 1.6);
  set_source(cr, kFireYellow, 0.35 * heat + 0.15);
  cr->set_line_width(std::max(1.0, w * 0.12));
  cr->stroke();
  cr->restore();
}

// Loose fire around a feather: red, orange and yellow tongues one inside
// the other, reaching past the feather's tip.
void fire_lick(const Context& cr, double bx, double by, double angle, double length, double width, double wave) {
  cr->save();
  cr->translate(bx, by);
  cr->rotate(angle);
  const struct {
    double scale;
    Rgb colour;
    double alpha;
  } tongues[] = {{1.0, hex(0xe2300c), 0.8}, {0.78, kFireOrange, 0.85}, {0.5, kFireYellow, 0.8}};
  for (const auto& t : tongues) {
    flame_path(cr, length * t.scale, width * t.scale, wave * (1.6 - t.scale));
    set_source(cr, t.colour, t.alpha);
    cr->fill();
  }
  cr->restore();
}

// Overlapping rows of small feather edges over whatever is clipped in.
void scallops(const Context& cr, double x0, double y0, double x1, double y1, double size, const Rgb& colour,
              double alpha) {
  int row = 0;
  for (double y = y0; y < y1; y += size * 0.9, ++row)
    for (double x = x0 + (row % 2) * size; x < x1; x += size * 2) {
      cr->begin_new_sub_path();
      cr->arc(x, y, size, 0.1 * M_PI, 0.9 * M_PI);
    }
  set_source(cr, colour, alpha);
  cr->set_line_width(std::max(1.2, size * 0.22));
  cr->stroke();
}

struct WingSpec {
  double sx, sy;  // shoulder
  double wx, wy;  // wrist
  double a_near;  // feather direction at the shoulder (degrees)
  double a_far;   // feather direction at the wrist and beyond
  double len_near, len_far;
  int feathers;
  double dim;  // 0 = full colour, 1 = dark (far wing)
};

void wing(const Context& cr, const WingSpec& w, Rng rng, bool fire) {
  const double deg = M_PI / 180;
  // Secondaries along the arm, primaries fanning from the wrist; drawn
  // from the body outwards so each covers the base of the previous one.
  for (int i = 0; i < w.feathers; ++i) {
    const double u = static_cast<double>(i) / (w.feathers - 1);
    const double along = std::min(1.0, u * 1.35);
    const double bx = w.sx + (w.wx - w.sx) * along;
    const double by = w.sy + (w.wy - w.sy) * along;
    const double a = (w.a_near + (w.a_far - w.a_near) * u) * deg;
    const double len = w.len_near + (w.len_far - w.len_near) * std::pow(u, 0.8) + rng.range(-10, 10);
    const double wave = rng.range(-9, 9);
    const double width = 30 + 10 * (1 - u);
    if (fire)
      fire_lick(cr, bx, by, a, len + 60 + 50 * u, width * 1.5, wave * 3.5);
    else
      flame_feather(cr, bx, by, a, len, width, wave, 1.0 - 0.6 * w.dim);
  }
  if (fire) return;
  // Coverts: the fleshy edge of the wing hiding the feather roots.
  const double dx = w.wx - w.sx, dy = w.wy - w.sy;
  const double len = std::hypot(dx, dy);
  const double nx = dy / len, ny = -dx / len;
  cr->move_to(w.sx - nx * 10, w.sy - ny * 10);
  cr->curve_to(w.sx + dx * 0.4 + nx * 26, w.sy + dy * 0.4 + ny * 26, w.wx + nx * 22, w.wy + ny * 22,
               w.wx + dx / len * 14, w.wy + dy / len * 14);
  cr->curve_to(w.wx - nx * 30, w.wy - ny * 30, w.sx + dx * 0.5 - nx * 44, w.sy + dy * 0.5 - ny * 44,
               w.sx - nx * 10 - dx * 0.05, w.sy - ny * 10 - dy * 0.05);
  cr->close_path();
  auto g = Cairo::LinearGradient::create(w.sx, w.sy, w.wx, w.wy);
  add_stop(g, 0, mix(hex(0x3a0400), hex(0x000000), w.dim * 0.5));
  add_stop(g, 1, mix(hex(0xa51a04), hex(0x300200), w.dim));
  cr->set_source(g);
  cr->fill_preserve();
  set_source(cr, hex(0x1a0200));
  cr->set_line_width(1.6);
  cr->stroke_preserve();
  cr->save();
  cr->clip();
  scallops(cr, std::min(w.sx, w.wx) - 60, std::min(w.sy, w.wy) - 60, std::max(w.sx, w.wx) + 60,
           std::max(w.sy, w.wy) + 60, 9, kFireOrange, 0.55 - 0.3 * w.dim);
  cr->restore();
}

// Hawk in profile facing right, wings raised, body centre at the origin.
// With `fire` set only the blaze around its feathers is drawn, to be laid
// down (softened) before the bird itself.
void flaming_hawk(const Context& cr, std::uint64_t seed, bool fire) {
  const double deg = M_PI / 180;
  const WingSpec far_wing{34, -98, 96, -262, 200, 258, 110, 180, 10, 0.55};
  const WingSpec near_wing{0, -82, -74, -246, 150, 262, 130, 215, 12, 0.0};
  // The far wing, darker, rising behind the head.
  wing(cr, far_wing, Rng(seed + 1), fire);

  // Tail: a fan of long flames streaming down and back.
  Rng tail(seed + 2);
  for (int i = 0; i < 7; ++i) {
    const double a = (118 + i * 7) * deg;
    const double len = 150 + 18 * std::sin(i * 0.9);
    const double wave = tail.range(-10, 10);
    if (fire)
      fire_lick(cr, -58 + i * 2, 102 - i * 2, a, len + 60, 44, wave * 2.5);
    else
      flame_feather(cr, -58 + i * 2, 102 - i * 2, a, len, 30, wave, 0.9);
  }
  if (fire) {
    // Flames licking up off the back, and the near wing's blaze.
    Rng back(seed + 3);
    for (int i = 0; i < 6; ++i) {
      const double len = 110 + back.range(0, 40);
      const double wave = back.range(-14, 14);
      fire_lick(cr, 10 - i * 16, -110 + i * 36, (-150 - i * 6) * deg, len, 46, wave);
    }
    wing(cr, near_wing, Rng(seed + 4), true);
    return;
  }

  // Talons reaching forward under the breast.
  cr->set_line_cap(Cairo::Context::LineCap::ROUND);
  for (double k : {0.0, 1.0}) {
    const double hx = 30 + k * 24, hy = 70 + k * 6;
    cr->move_to(hx, hy);
    cr->curve_to(hx + 16, hy + 20, hx + 20, hy + 40, hx + 34, hy + 52);
    set_source(cr, hex(0x2a0500));
    cr->set_line_width(15);
    cr->stroke_preserve();
    set_source(cr, hex(0xe0a020));
    cr->set_line_width(10);
    cr->stroke();
    for (double c : {-0.5, 0.2, 0.9}) {
      const double fx = hx + 34, fy = hy + 52;
      cr->move_to(fx, fy);
      cr->curve_to(fx + 10 * std::cos(c), fy + 10 * std::sin(c), fx + 20 * std::cos(c + 0.3),
                   fy + 20 * std::sin(c + 0.3), fx + 20 * std::cos(c + 0.9), fy + 20 * std::sin(c + 0.9));
      set_source(cr, hex(0x140200));
      cr->set_line_width(4.5);
      cr->stroke();
    }
  }

  // Body and head.
  auto body = [&cr] {
    cr->move_to(40, -160);
    cr->curve_to(70, -178, 108, -168, 112, -138);
    cr->curve_to(118, -112, 108, -100, 100, -92);
    cr->curve_to(120, -55, 104, 15, 52, 72);
    cr->curve_to(20, 100, -25, 114, -62, 128);
    cr->line_to(-84, 98);
    cr->curve_to(-80, 30, -50, -50, 0, -100);
    cr->curve_to(15, -125, 20, -150, 40, -160);
    cr->close_path();
  };
  body();
  auto g = Cairo::LinearGradient::create(90, -60, -60, 100);
  add_stop(g, 0, hex(0x9a1a04));
  add_stop(g, 0.5, hex(0x4a0600));
  add_stop(g, 1, hex(0x1c0100));
  cr->set_source(g);
  cr->fill_preserve();
  set_source(cr, hex(0x160100));
  cr->set_line_width(2.2);
  cr->stroke();
  // Breast feathers.
  cr->save();
  body();
  cr->clip();
  auto sheen = Cairo::RadialGradient::create(95, -50, 5, 95, -50, 90);
  add_stop(sheen, 0, kFireOrange, 0.55);
  add_stop(sheen, 1, kFireOrange, 0.0);
  cr->set_source(sheen);
  cr->paint();
  scallops(cr, -90, -90, 130, 130, 10, kFireOrange, 0.5);
  cr->restore();

  // Crest of flame blowing back from the nape.
  Rng crest(seed + 5);
  for (int i = 0; i < 4; ++i)
    flame_feather(cr, 30 - i * 6, -150 + i * 12, (200 + i * 12) * deg, 80 - i * 8, 18, crest.range(-6, 6), 1.0);

  // Hooked beak.
  cr->move_to(108, -144);
  cr->curve_to(132, -148, 150, -126, 144, -98);
  cr->curve_to(139, -106, 130, -111, 119, -109);
  cr->curve_to(113, -108, 107, -105, 102, -104);
  cr->close_path();
  auto beak = Cairo::LinearGradient::create(108, -146, 130, -100);
  add_stop(beak, 0, hex(0xfff0a0));
  add_stop(beak, 1, hex(0xd88a10));
  cr->set_source(beak);
  cr->fill_preserve();
  set_source(cr, hex(0x1a0200));
  cr->set_line_width(2);
  cr->stroke();

  // Fierce eye under a heavy brow.
  cr->arc(90, -132, 8, 0, 2 * M_PI);
  set_source(cr, kFireYellow);
  cr->fill_preserve();
  set_source(cr, hex(0x1a0200));
  cr->set_line_width(1.8);
  cr->stroke();
  cr->arc(92, -132, 3.6, 0, 2 * M_PI);
  cr->fill();
  cr->move_to(70, -146);
  cr->curve_to(84, -149, 100, -145, 112, -138);
  cr->curve_to(98, -140, 86, -139, 72, -139);
  cr->close_path();
  cr->fill();

  // The near wing, raised up and back.
  wing(cr, near_wing, Rng(seed + 4), false);
}

}  // namespace

Surface draw_swirls_background() {
  Rng rng(1);
  Surface s = new_surface(kW, kH);
  auto cr = Cairo::Context::create(s);
  auto sky = Cairo::RadialGradient::create(kMidX, 260, 40, kMidX, 330, 820);
  add_stop(sky, 0, hex(0x12317a));
  add_stop(sky, 0.45, hex(0x07183f));
  add_stop(sky, 1, hex(0x01040b));
  cr->set_source(sky);
  cr->paint();

  // Three depths of swirls: soft and dim far away, crisp and bright near.
  struct Depth {
    int count;
    double r_lo, r_hi, w_lo, w_hi;
    Rgb colour;
    double alpha;
    int blur_radius;
  };
  const Depth depths[] = {
      {16, 120, 260, 26, 60, hex(0x10306f), 0.6, 12},
      {18, 70, 150, 16, 34, hex(0x163f8e), 0.85, 3},
      {12, 40, 100, 10, 22, hex(0x1d4ea6), 1.0, 0},
  };
  const StarShape star{kMidX, 226, 8, 112, 70, 32, 34};
  for (const Depth& d : depths) {
    auto swirls = scatter_swirls(rng, d.count, d.r_lo, d.r_hi, d.w_lo, d.w_hi);
    // Keep the sharper swirls out from behind the pendant.
    if (d.blur_radius < 10)
      std::erase_if(swirls, [&](const Swirl& sw) {
        return std::hypot(sw.cx - star.cx, sw.cy - star.cy) < star.outer + sw.radius * 0.9;
      });
    Surface layer = new_surface(kW, kH);
    auto lc = Cairo::Context::create(layer);
    if (d.blur_radius == 0) {
      // The nearest ones throw a shadow on what lies behind.
      Surface shade = new_surface(kW, kH);
      auto sc = Cairo::Context::create(shade);
      sc->translate(4, 6);
      for (const auto& sw : swirls) swirl_path(sc, sw);
      sc->set_source_rgba(0, 0, 0.02, 0.6);
      sc->fill();
      blur(shade, 8);
      cr->set_source(shade, 0, 0);
      cr->paint();
    }
    for (const auto& sw : swirls) {
      swirl_path(lc, sw);
      auto g = Cairo::RadialGradient::create(sw.cx, sw.cy, 0, sw.cx, sw.cy, sw.radius * 1.6);
      add_stop(g, 0, mix(d.colour, hex(0xbfdcff), 0.3), d.alpha);
      add_stop(g, 0.6, d.colour, d.alpha);
      add_stop(g, 1, mix(d.colour, hex(0x000000), 0.4), d.alpha);
      lc->set_source(g);
      lc->fill_preserve();
      set_source(lc, hex(0x7fb0ff), d.alpha * 0.45);
      lc->set_line_width(1.0);
      lc->stroke();
    }
    blur(layer, d.blur_radius);
    cr->set_source(layer, 0, 0);
    cr->paint();
  }

  // A faint dust of light.
  for (int i = 0; i < 140; ++i) {
    // One draw per statement: argument evaluation order is unspecified.
    const double x = rng.range(0, kW);
    const double y = rng.range(0, kH);
    const double r = rng.range(0.6, 1.8);
    const double alpha = rng.range(0.15, 0.6);
    cr->arc(x, y, r, 0, 2 * M_PI);
    cr->set_source_rgba(0.75, 0.85, 1.0, alpha);
    cr->fill();
  }

  // The pendant hangs from the top edge in the middle.
  auto halo = Cairo::RadialGradient::create(kMidX, star.cy, 10, kMidX, star.cy, 260);
  halo->add_color_stop_rgba(0, 0.55, 0.75, 1.0, 0.45);
  halo->add_color_stop_rgba(1, 0.55, 0.75, 1.0, 0.0);
  cr->set_source(halo);
  cr->paint();

  Surface shadow = new_surface(kW, kH);
  {
    auto sc = Cairo::Context::create(shadow);
    sc->translate(7, 11);
    star_outline(sc, star);
    sc->set_source_rgba(0, 0, 0.03, 0.75);
    sc->fill();
    sc->move_to(kMidX, 0);
    sc->line_to(kMidX, star.cy - star.outer);
    sc->set_line_width(5);
    sc->stroke();
    blur(shadow, 10);
  }
  cr->set_source(shadow, 0, 0);
  cr->paint();

  // Chain of alternating flat and edge-on links.
  const double chain_end = star.cy - star.outer - 14;
  for (double y = -4; y < chain_end; y += 12) {
    const bool flat = static_cast<int>((y + 4) / 12) % 2 == 0;
    cr->save();
    cr->translate(kMidX, y + 6);
    cr->scale(flat ? 4.6 : 1.6, 8.2);
    cr->arc(0, 0, 1, 0, 2 * M_PI);
    cr->restore();
    silver_stroke(cr, kMidX - 5, y, kMidX + 5, y + 12);
    cr->set_line_width(flat ? 2.4 : 3.0);
    cr->stroke();
  }
  // Bail joining the chain to the top tip.
  cr->arc(kMidX, star.cy - star.outer - 9, 10, 0, 2 * M_PI);
  silver_stroke(cr, kMidX - 10, star.cy - star.outer - 19, kMidX + 10, star.cy - star.outer + 1);
  cr->set_line_width(4.6);
  cr->stroke();

  silver_star(cr, star);

  // Blue stone set in the middle.
  cr->arc(kMidX, star.cy, 21, 0, 2 * M_PI);
  silver_stroke(cr, kMidX - 21, star.cy - 21, kMidX + 21, star.cy + 21);
  cr->fill();
  cr->arc(kMidX, star.cy, 16, 0, 2 * M_PI);
  auto stone = Cairo::RadialGradient::create(kMidX - 5, star.cy - 6, 1, kMidX, star.cy, 16);
  add_stop(stone, 0, hex(0xd8ecff));
  add_stop(stone, 0.35, hex(0x3f86e8));
  add_stop(stone, 1, hex(0x081c58));
  cr->set_source(stone);
  cr->fill();

  glint(cr, kMidX - 34, star.cy - 36, 20);
  glint(cr, kMidX + star.outer - 8, star.cy - 2, 14);
  glint(cr, kMidX - 6, star.cy - 7, 10);
  return s;
}

Surface draw_hawks_background() {
  Rng rng(2);
  const double cx = kMidX, cy = 330;
  Surface s = new_surface(kW, kH);
  auto cr = Cairo::Context::create(s);
  auto ground = Cairo::RadialGradient::create(cx, cy, 20, cx, cy, 760);
  add_stop(ground, 0, hex(0xfff6c0));
  add_stop(ground, 0.18, hex(0xffd750));
  add_stop(ground, 0.5, hex(0xf59a12));
  add_stop(ground, 1, hex(0x9a3a00));
  cr->set_source(ground);
  cr->paint();

  // Sun rays in alternate shades, softened so they read as glow.
  Surface rays = new_surface(kW, kH);
  {
    auto rc = Cairo::Context::create(rays);
    const int n = 36;
    for (int i = 0; i < n; i += 2) {
      const double a0 = i * 2 * M_PI / n, a1 = (i + 1) * 2 * M_PI / n;
      rc->move_to(cx, cy);
      rc->line_to(cx + 1400 * std::cos(a0), cy + 1400 * std::sin(a0));
      rc->line_to(cx + 1400 * std::cos(a1), cy + 1400 * std::sin(a1));
      rc->close_path();
    }
    rc->set_source_rgba(1, 0.95, 0.7, 0.16);
    rc->fill();
    // Embers drifting out of the light.
    for (int i = 0; i < 500; ++i) {
      const double a = rng.range(0, 2 * M_PI);
      const double r = rng.range(60, 700);
      rc->arc(cx + r * std::cos(a), cy + r * std::sin(a), rng.range(1, 4), 0, 2 * M_PI);
      rc->set_source_rgba(1, 0.9, 0.5, rng.range(0.2, 0.8));
      rc->fill();
    }
    zoom_blur(rays, cx, cy, 0.25, 32);
  }
  cr->set_source(rays, 0, 0);
  cr->paint();

  // Both hawks are the same drawing, the second mirrored, so one seed.
  const std::uint64_t hawk_seed = rng.next();
  auto pair = [&](const Context& c, bool fire) {
    for (int side : {-1, 1}) {
      c->save();
      c->translate(cx + side * 205, 445);
      c->scale(-side * 1.0, 1.0);
      flaming_hawk(c, hawk_seed, fire);
      c->restore();
    }
  };
  // Deep red glow round the birds so they stand off the gold.
  Surface aura = new_surface(kW, kH);
  {
    auto ac = Cairo::Context::create(aura);
    pair(ac, true);
    pair(ac, false);
    ac->set_operator(Cairo::Context::Operator::IN);
    ac->set_source_rgba(0.55, 0.06, 0, 0.7);
    ac->paint();
    blur(aura, 26);
  }
  cr->set_source(aura, 0, 0);
  cr->paint();
  Surface blaze = new_surface(kW, kH);
  {
    auto bc = Cairo::Context::create(blaze);
    pair(bc, true);
    blur(blaze, 5);
  }
  cr->set_source(blaze, 0, 0);
  cr->paint();
  pair(cr, false);

  auto edge = Cairo::RadialGradient::create(cx, cy, 300, cx, cy, 800);
  edge->add_color_stop_rgba(0, 0.3, 0.05, 0, 0);
  edge->add_color_stop_rgba(1, 0.3, 0.05, 0, 0.5);
  cr->set_source(edge);
  cr->paint();
  return s;
}

Surface draw_bones_background() {
  Rng rng(3);
  Surface s = streak_field(rng, kMidX, kMidY + 20, 0.8);
  colourise(
      s,
      {{0.0, hex(0x0b0c0e)}, {0.25, hex(0x2e3034)}, {0.55, hex(0x74777b)}, {0.8, hex(0xb8babd)}, {1.0, hex(0xf0f0ee)}});
  auto cr = Cairo::Context::create(s);
  vignette(cr, 0.6);

  // A frieze of skulls along the top edge, slightly rocking.
  std::vector<Placement> skulls;
  constexpr int kSkulls = 7;
  for (int i = 0; i < kSkulls; ++i)
    skulls.push_back({72 + i * (1014.0 - 144) / (kSkulls - 1), 12, 0.98, (i % 2 ? 5.0 : -5.0), false});
  // Bony hands rising from the bottom, fanning outwards.
  const std::vector<Placement> hands = {
      {150, 700, 1.22, -14, false},
      {390, 690, 1.28, -5, true},
      {630, 690, 1.28, 5, false},
      {870, 700, 1.22, 14, true},
  };

  Surface shadow = new_surface(kW, kH);
  {
    auto sc = Cairo::Context::create(shadow);
    sc->translate(5, 7);
    sc->set_source_rgba(0, 0, 0, 0.7);
    for (const auto& p : skulls) place(sc, p, [&] { skull(sc, true); });
    for (const auto& p : hands) place(sc, p, [&] { bony_hand(sc, 0, true); });
    blur(shadow, 9);
  }
  cr->set_source(shadow, 0, 0);
  cr->paint();

  for (const auto& p : skulls) place(cr, p, [&] { skull(cr, false); });
  for (std::size_t i = 0; i < hands.size(); ++i) place(cr, hands[i], [&] { bony_hand(cr, i % 2 ? 4.0 : 0.0, false); });
  return s;
}

Surface draw_red_background() {
  Rng rng(4);
  Surface s = streak_field(rng, kMidX, kMidY, 0.9);
  colourise(s, {{0.0, hex(0x120000)},
                {0.22, hex(0x520002)},
                {0.5, hex(0xb20a06)},
                {0.75, hex(0xf03a12)},
                {0.92, hex(0xff8a3c)},
                {1.0, hex(0xffd7a8)}});
  auto cr = Cairo::Context::create(s);

  // Dark lines sweeping across the whole picture, each over a soft shadow.
  struct Line {
    double x0, y0, bx, by, x1, y1, width;
  };
  // Two loose families of gently bowed lines, one falling and one rising,
  // so they cross in a lattice rather than at random.
  std::vector<Line> lines;
  const double families[2] = {0.42, -0.6};
  const double offsets[3] = {-230, 25, 270};
  for (double theta0 : families)
    for (double offset : offsets) {
      const double theta = theta0 + rng.range(-0.1, 0.1);
      const double d = offset + rng.range(-40, 40);
      const double nx = -std::sin(theta), ny = std::cos(theta);
      const double px = kMidX + d * nx, py = kMidY + d * ny;
      const double bow = rng.range(-90, 90);
      Line l{};
      l.x0 = px - 900 * std::cos(theta);
      l.y0 = py - 900 * std::sin(theta);
      l.x1 = px + 900 * std::cos(theta);
      l.y1 = py + 900 * std::sin(theta);
      l.bx = px + bow * nx;
      l.by = py + bow * ny;
      l.width = offset == offsets[1] ? rng.range(6, 8) : rng.range(2.5, 4.5);
      lines.push_back(l);
    }
  auto trace = [](const Context& c, const Line& l) {
    c->move_to(l.x0, l.y0);
    c->curve_to(l.bx, l.by, l.bx, l.by, l.x1, l.y1);
  };
  Surface shadow = new_surface(kW, kH);
  {
    auto sc = Cairo::Context::create(shadow);
    for (const Line& l : lines) {
      trace(sc, l);
      sc->set_line_width(l.width * 3.5);
      sc->set_source_rgba(0, 0, 0, 0.45);
      sc->stroke();
    }
    blur(shadow, 10);
  }
  cr->set_source(shadow, 0, 0);
  cr->paint();
  for (const Line& l : lines) {
    trace(cr, l);
    cr->set_source_rgba(0.03, 0.0, 0.0, 0.88);
    cr->set_line_width(l.width);
    cr->stroke();
  }
  vignette(cr, 0.55);
  return s;
}

}  // namespace pictures
