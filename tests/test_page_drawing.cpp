// How the engine draws pages (with GL compositing or without it) must not
// change what the user sees. CTest runs these once under the program's own
// choice and once under each choice forced through the engine's variable.
#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/form1.h"
#include "controls/renderer.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/processes.h"
#include "tests/rendering.h"
#include "tests/web_view_support.h"

namespace {

// Parts that the engine puts in layers of their own when it composites:
// a transformed box, a half-transparent one, a fixed one and a canvas.
constexpr const char* kLayeredPage = R"(<!DOCTYPE html><title>Capas</title><style>
html, body { margin: 0; background: #204080; }
div, canvas { position: absolute; width: 60px; height: 60px; }
#moved { left: 10px; top: 10px; background: #ff0000; will-change: transform; transform: translateX(100px); }
#faded { left: 10px; top: 100px; background: #00ff00; opacity: 0.5; }
#fixed { position: fixed; left: 200px; top: 100px; background: #ffffff; }
canvas { left: 10px; top: 200px; }
</style>
<div id="moved"></div><div id="faded"></div><div id="fixed"></div><canvas width="60" height="60"></canvas>
<script>
const pen = document.querySelector("canvas").getContext("2d");
pen.fillStyle = "#ffff00";
pen.fillRect(0, 0, 60, 60);
</script>)";

// A WebGL canvas in magenta on a white page. It needs GL in the page's
// process whichever way the engine composites.
constexpr const char* kWebGlPage = R"(<!DOCTYPE html><title>WebGL</title><style>
html, body { margin: 0; background: #ffffff; }
canvas { position: absolute; left: 10px; top: 10px; width: 60px; height: 60px; }
</style>
<canvas width="60" height="60"></canvas>
<script>
const gl = document.querySelector("canvas").getContext("webgl", {preserveDrawingBuffer: true});
gl.clearColor(1, 0, 1, 1);
gl.clear(gl.COLOR_BUFFER_BIT);
</script>)";

struct Probe {
  const char* what;
  int x, y;
  std::uint32_t colour;
};

// clang-format off
constexpr Probe kProbes[] = {
    {"background", 300, 300, 0x204080},
    {"where the transformed box was before its move", 40, 40, 0x204080},
    {"the transformed box", 140, 40, 0xff0000},
    {"the half-transparent box over the background", 40, 130, 0x10a040},
    {"the fixed box", 230, 130, 0xffffff},
    {"the canvas", 40, 230, 0xffff00},
};
// clang-format on

// An emoji, and beside it a letter in black as the control, in the page's
// own font: both in squares of 128 pixels at the top left of a white page.
// The slightly smiling face is in no font of the system but the emoji one
// (the default sans-serif, DejaVu Sans, draws a few faces itself, in black).
constexpr const char* kEmojiPage = R"(<!DOCTYPE html><title>Emoji</title><style>
html, body { margin: 0; background: #ffffff; }
span { position: absolute; top: 16px; font-size: 64px; line-height: 96px; color: #000000; }
#emoji { left: 16px; }
#control { left: 144px; }
</style>
<span id="emoji">&#x1F642;</span><span id="control">Ñ</span>)";
constexpr int kSquare = 128;

// Colours blended by the engine may differ by rounding between its two ways of drawing.
bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
  return true;
}

// Clearly yellow, as the face of the emoji is: black, grey and white ink are not.
bool yellow(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xff, g = int(rgb >> 8) & 0xff, b = int(rgb) & 0xff;
  return r >= 180 && g >= 140 && b <= 100;
}
// Black ink, or nearly.
bool dark(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xff, g = int(rgb >> 8) & 0xff, b = int(rgb) & 0xff;
  return r < 96 && g < 96 && b < 96;
}

// How many pixels of the square whose left edge is at x pass the test.
int count_in_square(const Rendering& drawn, int x, bool (*test)(std::uint32_t)) {
  int count = 0;
  for (int y = 0; y < kSquare && y < drawn.height(); ++y)
    for (int dx = 0; dx < kSquare && x + dx < drawn.width(); ++dx) count += test(drawn.at(x + dx, y));
  return count;
}

// The widget as drawn once `enough` holds of it, or as last drawn when it
// still does not after ten seconds (longer under the sanitizers). It is read
// again after each frame its window paints: the engine's frames may come
// after the load has finished.
Rendering drawing_once(Gtk::Widget& widget, const std::function<bool(const Rendering&)>& enough) {
  int painted = 0;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  const gulong counting =
      g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &painted);
  const gint64 deadline = g_get_monotonic_time() + 10 * kSlowdown * G_USEC_PER_SEC;
  auto drawn = std::make_unique<Rendering>(widget);
  while (!enough(*drawn) && g_get_monotonic_time() < deadline) {
    const int seen = painted;
    run_main_loop_until([&] { return painted > seen; }, int((deadline - g_get_monotonic_time()) / 1000));
    drawn = std::make_unique<Rendering>(widget);
  }
  g_signal_handler_disconnect(clock, counting);
  return *drawn;
}

bool every_layer_shown(const Rendering& drawn) {
  for (const auto& probe : kProbes)
    if (!near(drawn.at(probe.x, probe.y), probe.colour)) return false;
  return true;
}

class PageDrawingTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/layers.html", kLayeredPage);
    server.page("/emoji.html", kEmojiPage);
    server.page("/webgl.html", kWebGlPage);
    ASSERT_NO_FATAL_FAILURE(open("/layers.html", "Capas"));
  }
};

TEST_F(PageDrawingTest, EveryLayerOfThePageShowsInThePaneInItsColour) {
  auto drawn = drawing_once(form->WebBrowser1->widget(), every_layer_shown);
  for (const auto& probe : kProbes) EXPECT_PRED2(near, drawn.at(probe.x, probe.y), probe.colour) << probe.what;
}

TEST_F(PageDrawingTest, AWebGlCanvasShowsInThePane) {
  form->WebBrowser1->Navigate2(server.url("/webgl.html"));
  ASSERT_TRUE(shows(*form->WebBrowser1, "WebGL")) << title_of(*form->WebBrowser1);
  auto magenta = [](const Rendering& drawn) { return near(drawn.at(40, 40), 0xff00ff); };
  auto drawn = drawing_once(form->WebBrowser1->widget(), magenta);
  EXPECT_PRED2(near, drawn.at(40, 40), 0xff00ff);
  EXPECT_PRED2(near, drawn.at(100, 100), 0xffffff);
}

// With the colour emoji font that the package recommends, an emoji shows in
// its colours, not as an empty box or in black like the text beside it.
TEST_F(PageDrawingTest, AnEmojiShowsInColour) {
  form->WebBrowser1->Navigate2(server.url("/emoji.html"));
  ASSERT_TRUE(shows(*form->WebBrowser1, "Emoji")) << title_of(*form->WebBrowser1);

  // The face covers some 3 000 pixels, the letter's strokes some 800: these
  // many are surely them.
  constexpr int kEnough = 500, kInk = 200;
  auto drawn = drawing_once(form->WebBrowser1->widget(), [](const Rendering& drawn) {
    return count_in_square(drawn, 0, yellow) >= kEnough && count_in_square(drawn, kSquare, dark) >= kInk;
  });
  ASSERT_GE(drawn.width(), 2 * kSquare);
  ASSERT_GE(drawn.height(), kSquare);
  EXPECT_GE(count_in_square(drawn, kSquare, dark), kInk) << "the letter in black is drawn";
  EXPECT_EQ(count_in_square(drawn, kSquare, yellow), 0) << "black ink is not taken for colour";
  EXPECT_GE(count_in_square(drawn, 0, yellow), kEnough) << "the emoji is drawn in its yellow";
}

// A page much taller than its pane, in one colour, that tells the server
// once it has been drawn and settled, and again some seconds later.
constexpr const char* kTallPage = R"(<!DOCTYPE html><title>Larga</title><style>
html, body { margin: 0; background: #204080; }
</style>
<div style="height: 6000px"></div>
<script>
const tell = (path, after) => new Promise(done => setTimeout(() => fetch(path).then(done), after));
addEventListener("load", () => requestAnimationFrame(() => tell("/settled", 2000).then(() => tell("/later", 3000))));
</script>)";
constexpr std::uint32_t kTallPageColour = 0x204080;

// Whether the column of pixels this far from the widget's right edge is
// another colour than the page's, top, middle and bottom: a scroll bar,
// track or thumb, drawn all along the edge.
bool scroll_bar_drawn(const Rendering& drawn, int from_right) {
  const int x = drawn.width() - from_right;
  for (int y : {8, drawn.height() / 2, drawn.height() - 8})
    if (near(drawn.at(x, y), kTallPageColour)) return false;
  return true;
}

// Frames the window paints while it lives.
class FrameCount {
 public:
  explicit FrameCount(Gtk::Widget& widget) : clock_(gtk_widget_get_frame_clock(widget.gobj())) {
    handler_ = g_signal_connect_swapped(clock_, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &count_);
  }
  ~FrameCount() { g_signal_handler_disconnect(clock_, handler_); }
  FrameCount(const FrameCount&) = delete;
  FrameCount& operator=(const FrameCount&) = delete;
  int frames() const { return count_; }

 private:
  GdkFrameClock* clock_;
  gulong handler_;
  int count_ = 0;
};

bool composited_with_gl();

// Scroll bars are classic: always drawn beside the page, not laid over it to
// fade out, which had the window drawn again and again for seconds after
// each load. Once the page has settled, the window draws nothing more until
// something changes. With GL compositing, which the program leaves to a
// display with a graphics card, the engine's compositor may still hand the
// window a few frames seconds after a load on a busy machine: the count is
// held to none where pages are painted without it.
TEST_F(PageDrawingTest, ATallPageKeepsItsScrollBarAndTheWindowDrawsNothingMoreUntilItScrolls) {
  EXPECT_FALSE(Gtk::Settings::get_for_display(form->get_display())->property_gtk_overlay_scrolling().get_value());
  server.page("/tall.html", kTallPage);
  server.page("/settled", "");
  server.page("/later", "");
  auto& pane = form->WebBrowser1->widget();
  form->WebBrowser1->Navigate2(server.url("/tall.html"));
  run_main_loop_until([&] { return server.hits("/settled") == 1; }, kWait);
  ASSERT_EQ(server.hits("/settled"), 1) << "the page did not load";
  // A classic bar is wider than this; an overlay one shows, if at all, as a
  // thin line at the very edge. The window has drawn the page once it shows.
  constexpr int kInsideBar = 6;
  auto shown = drawing_once(pane, [](const Rendering& drawn) { return scroll_bar_drawn(drawn, kInsideBar); });
  EXPECT_TRUE(scroll_bar_drawn(shown, kInsideBar)) << "the page's scroll bar is not drawn beside it";
  ASSERT_EQ(server.hits("/later"), 0) << "the page was drawn too late to watch the window after it";

  FrameCount counted(pane);
  run_main_loop_until([&] { return server.hits("/later") == 1; }, kWait);
  ASSERT_EQ(server.hits("/later"), 1);
  if (!composited_with_gl()) {
    EXPECT_EQ(counted.frames(), 0) << "the window was drawn again while nothing changed";
  }
  EXPECT_TRUE(scroll_bar_drawn(Rendering(pane), kInsideBar)) << "the scroll bar went";

  // The same count sees the frame of a change: the page scrolled.
  const int before = counted.frames();
  EXPECT_EQ(script(*form->WebBrowser1, "scrollTo(0, 3000); scrollY", kWait), "3000");
  run_main_loop_until([&] { return counted.frames() > before; }, kWait);
  EXPECT_GT(counted.frames(), before) << "the scrolled page was not drawn";
}

// Whether pages are composited with GL, as the engine decides it: its own
// variable when the user set it, else the program's choice for the display.
bool composited_with_gl() {
  if (const char* user = std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE")) return std::strcmp(user, "0") == 0;
  return !display_gl_is_software();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a web process started by this program has loaded GL ES, which the
// engine loads only to composite pages with GL.
bool a_web_process_loaded_gl_es() {
  const auto all = processes();
  for (const auto& [pid, process] : all)
    if (process.program == "WebKitWebProcess" && started_here(all, pid) &&
        read_file("/proc/" + std::to_string(pid) + "/maps").find("libGLESv2") != std::string::npos)
      return true;
  return false;
}

TEST_F(PageDrawingTest, PagesAreCompositedWithGlExactlyWhereChosen) {
  // Once the page shows, its web process has drawn it the way it composites.
  drawing_once(form->WebBrowser1->widget(), every_layer_shown);
  EXPECT_EQ(a_web_process_loaded_gl_es(), composited_with_gl());
}

}  // namespace
