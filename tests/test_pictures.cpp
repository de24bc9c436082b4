// The pictures built into the program: each one must be in the bundle, at
// the pixel size the layout was made for, in the format the controls expect,
// and still show what it is meant to show.
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Format { Jpeg, TransparentGif };

// What the picture's colours must look like, averaged over its opaque pixels.
enum class Look {
  BlueIcon,  // blue drawing on a plain face, kept inside the visible part of the button
  Blue,
  GoldOrange,
  Grey,
  Red,
  Yellow,
  DarkGrey,
};

struct Picture {
  const char* name;
  int width;
  int height;
  Format format;
  Look look;
};

// clang-format off
const Picture kPictures[] = {
    {"back.jpg", 50, 50, Format::Jpeg, Look::BlueIcon},
    {"forward.jpg", 50, 50, Format::Jpeg, Look::BlueIcon},
    {"refresh.jpg", 50, 50, Format::Jpeg, Look::BlueIcon},
    {"stop.jpg", 50, 50, Format::Jpeg, Look::BlueIcon},
    {"imagen1.jpg", 1024, 768, Format::Jpeg, Look::Blue},
    {"imagen2.jpg", 1024, 768, Format::Jpeg, Look::GoldOrange},
    {"imagen3.jpg", 1024, 768, Format::Jpeg, Look::Grey},
    {"imagen4.jpg", 1024, 768, Format::Jpeg, Look::Red},
    {"imagen1-preview.jpg", 283, 213, Format::Jpeg, Look::Blue},
    {"imagen2-preview.jpg", 283, 213, Format::Jpeg, Look::GoldOrange},
    {"imagen3-preview.jpg", 283, 213, Format::Jpeg, Look::Grey},
    {"imagen4-preview.jpg", 283, 212, Format::Jpeg, Look::Red},
    {"titulo1.gif", 200, 93, Format::TransparentGif, Look::Yellow},
    {"titulo2.gif", 420, 93, Format::TransparentGif, Look::DarkGrey},
    {"titulo3.gif", 504, 93, Format::TransparentGif, Look::DarkGrey},
};
// clang-format on

// Names the picture in failure messages instead of dumping its bytes.
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

Glib::RefPtr<Gdk::Pixbuf> load(const std::string& name) {
  return Gdk::Pixbuf::create_from_resource("/org/norvex/explorer/" + name);
}

struct Rgba {
  int r, g, b, a;
};

Rgba pixel(const Glib::RefPtr<const Gdk::Pixbuf>& p, int x, int y) {
  const guint8* px = p->get_pixels() + y * p->get_rowstride() + x * p->get_n_channels();
  return {px[0], px[1], px[2], p->get_has_alpha() ? px[3] : 255};
}

// Blue drawing on the icons: clearly bluer than it is red, and not dark.
bool is_blue_ink(const Rgba& c) { return c.b > c.r + 40 && c.b > 90; }

struct Stats {
  double r = 0, g = 0, b = 0;  // mean over opaque pixels
  int transparent = 0;
  int opaque = 0;
  int ink = 0;
  int ink_top = -1, ink_bottom = -1;  // rows holding blue ink
};

Stats measure(const Glib::RefPtr<const Gdk::Pixbuf>& p) {
  Stats s;
  for (int y = 0; y < p->get_height(); ++y) {
    for (int x = 0; x < p->get_width(); ++x) {
      const Rgba c = pixel(p, x, y);
      if (c.a == 0) ++s.transparent;
      if (c.a != 255) continue;
      ++s.opaque;
      s.r += c.r;
      s.g += c.g;
      s.b += c.b;
      if (is_blue_ink(c)) {
        ++s.ink;
        if (s.ink_top < 0) s.ink_top = y;
        s.ink_bottom = y;
      }
    }
  }
  if (s.opaque > 0) {
    s.r /= s.opaque;
    s.g /= s.opaque;
    s.b /= s.opaque;
  }
  return s;
}

std::string test_name(const testing::TestParamInfo<Picture>& info) {
  std::string out;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
  return out;
}

class BundledPicture : public testing::TestWithParam<Picture> {};

TEST_P(BundledPicture, HasItsLayoutSize) {
  const Picture& want = GetParam();
  const auto p = load(want.name);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->get_width(), want.width);
  EXPECT_EQ(p->get_height(), want.height);
}

TEST_P(BundledPicture, HasItsFormat) {
  const Picture& want = GetParam();
  const auto p = load(want.name);
  ASSERT_TRUE(p);
  if (want.format == Format::Jpeg) {
    EXPECT_FALSE(p->get_has_alpha());
    EXPECT_EQ(p->get_n_channels(), 3);
    return;
  }
  // Banners: the window shows through everywhere around the lettering.
  ASSERT_TRUE(p->get_has_alpha());
  EXPECT_EQ(pixel(p, 0, 0).a, 0) << "top-left corner";
  EXPECT_EQ(pixel(p, p->get_width() - 1, p->get_height() - 1).a, 0) << "bottom-right corner";
  const Stats s = measure(p);
  EXPECT_GT(s.transparent, 0);
  EXPECT_GT(s.opaque, p->get_width() * p->get_height() / 10) << "lettering should cover a fair part";
}

TEST_P(BundledPicture, ShowsItsColours) {
  const Picture& want = GetParam();
  const auto p = load(want.name);
  ASSERT_TRUE(p);
  const Stats s = measure(p);
  ASSERT_GT(s.opaque, 0);
  switch (want.look) {
    case Look::BlueIcon: {
      EXPECT_GT(s.ink, 150) << "too little blue drawing";
      // Buttons are 49x33 and show the middle of the icon.
      const int first_visible_row = (want.height - 33) / 2;
      EXPECT_GE(s.ink_top, first_visible_row);
      EXPECT_LT(s.ink_bottom, first_visible_row + 33);
      break;
    }
    case Look::Blue:
      EXPECT_GT(s.b, s.r + 25);
      EXPECT_GT(s.b, s.g + 25);
      break;
    case Look::GoldOrange:
      EXPECT_GT(s.r, s.g + 40);
      EXPECT_GT(s.g, s.b + 40);
      break;
    case Look::Grey: EXPECT_LT(std::max({s.r, s.g, s.b}) - std::min({s.r, s.g, s.b}), 12); break;
    case Look::Red:
      EXPECT_GT(s.r, 3 * s.g);
      EXPECT_GT(s.r, 3 * s.b);
      break;
    case Look::Yellow:
      EXPECT_GT(s.r, s.b + 80);
      EXPECT_GT(s.g, s.b + 50);
      break;
    case Look::DarkGrey:
      EXPECT_LT(std::max({s.r, s.g, s.b}) - std::min({s.r, s.g, s.b}), 25);
      EXPECT_LT((s.r + s.g + s.b) / 3, 110);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(All, BundledPicture, testing::ValuesIn(kPictures), test_name);

// The gallery thumbnails must be reductions of their own background: their
// average colour matches the full picture's.
TEST(BundledPicturePreview, MatchesItsBackground) {
  // clang-format off
  const std::pair<const char*, const char*> pairs[] = {
      {"imagen1.jpg", "imagen1-preview.jpg"},
      {"imagen2.jpg", "imagen2-preview.jpg"},
      {"imagen3.jpg", "imagen3-preview.jpg"},
      {"imagen4.jpg", "imagen4-preview.jpg"},
  };
  // clang-format on
  for (const auto& [full_name, preview_name] : pairs) {
    SCOPED_TRACE(preview_name);
    const auto full = load(full_name);
    const auto preview = load(preview_name);
    ASSERT_TRUE(full && preview);
    const Stats a = measure(full);
    const Stats b = measure(preview);
    EXPECT_NEAR(a.r, b.r, 6);
    EXPECT_NEAR(a.g, b.g, 6);
    EXPECT_NEAR(a.b, b.b, 6);
  }
}

// Back points left and forward right: the pointed end of an arrow is thin,
// its tail end is as tall as the shaft.
TEST(BundledPictureArrow, PointsItsWay) {
  const struct {
    const char* name;
    bool points_left;
  } arrows[] = {{"back.jpg", true}, {"forward.jpg", false}};
  for (const auto& arrow : arrows) {
    SCOPED_TRACE(arrow.name);
    const auto p = load(arrow.name);
    ASSERT_TRUE(p);
    std::vector<int> column_ink(p->get_width(), 0);
    for (int y = 0; y < p->get_height(); ++y)
      for (int x = 0; x < p->get_width(); ++x)
        if (is_blue_ink(pixel(p, x, y))) ++column_ink[x];
    const auto first = std::find_if(column_ink.begin(), column_ink.end(), [](int n) { return n > 0; });
    const auto last = std::find_if(column_ink.rbegin(), column_ink.rend(), [](int n) { return n > 0; });
    ASSERT_NE(first, column_ink.end());
    const int left = static_cast<int>(first - column_ink.begin());
    const int right = static_cast<int>(column_ink.rend() - last) - 1;
    ASSERT_GT(right - left, 20);
    const int left_height = column_ink[left + 3];
    const int right_height = column_ink[right - 3];
    if (arrow.points_left)
      EXPECT_LT(left_height, right_height);
    else
      EXPECT_GT(left_height, right_height);
  }
}

}  // namespace
