// How the engine draws pages (with GL compositing or without it) must not
// change what the user sees. CTest runs these once under the program's own
// choice and once under each choice forced through the engine's variable.
#include <gtest/gtest.h>
#include <gtkmm/settings.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// A grey square of its own for each page, right of what the page shows, so
// that a frame of the last page is not taken for this one's.
constexpr int kMarkX = 300, kMarkY = 16;
std::uint32_t mark_grey(int number) { return 0x0a0a0a * std::uint32_t(1 + number % 24); }
std::string mark(int number) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "%06x", unsigned(mark_grey(number)));
  return "<div id=\"mark\" style=\"position: absolute; left: " + std::to_string(kMarkX) +
         "px; top: " + std::to_string(kMarkY) + "px; width: 16px; height: 16px; background: #" + colour + "\"></div>";
}
bool marked(const Rendering& drawn, int number);

// An emoji, and beside it a letter in black as the control, in the given
// font: both in squares of 128 pixels at the top left of a white page.
std::string emoji_page(int number, const std::string& font, const std::string& emoji) {
  return "<!DOCTYPE html><title>Emoji " + std::to_string(number) + R"(</title><style>
html, body { margin: 0; background: #ffffff; }
span { position: absolute; top: 16px; font-size: 64px; line-height: 96px; color: #000000; }
#emoji { left: 16px; }
#control { left: 144px; }
</style>
<span id="emoji" style=")" +
         font + R"(">)" + emoji + R"(</span><span id="control" style=")" + font + R"(">Ñ</span>)" + mark(number);
}

struct EmojiCase {
  const char* what;
  const char* font;  // the spans' own, or none for the page's
  const char* emoji;
};

// The slightly smiling face is in no font of the system but the emoji one.
// The others are in DejaVu Sans too (the hot beverage and the high voltage
// sign in DejaVu Sans Mono as well), which draws them in black: the engine
// takes a character from the text's own font when that has it. DejaVu Serif
// and DejaVu Sans Mono have no faces, and a heart with the selector that asks
// for emoji the engine draws in colour itself: those are here to stay so.
// clang-format off
constexpr EmojiCase kEmojiCases[] = {
    {"a face in no other font, in the page's font",        "",                                   "&#x1F642;"},
    {"a face DejaVu Sans has too, in the page's font",     "",                                   "&#x1F600;"},
    {"a hot beverage, in the page's font",                 "",                                   "&#x2615;"},
    {"a face, in sans-serif",                              "font-family: sans-serif",            "&#x1F600;"},
    {"a face, in serif",                                   "font-family: serif",                 "&#x1F600;"},
    {"a high voltage sign, in monospace",                  "font-family: monospace",             "&#x26A1;"},
    {"a face, in DejaVu Sans",                             "font-family: 'DejaVu Sans'",         "&#x1F600;"},
    {"a hot beverage, in DejaVu Sans Mono",                "font-family: 'DejaVu Sans Mono'",    "&#x2615;"},
    {"a face, in a list that ends in sans-serif",          "font-family: NoSuchFont, sans-serif", "&#x1F600;"},
    {"a face, in bold sans-serif",                         "font: bold 64px sans-serif",         "&#x1F603;"},
    {"a face, in italic",                                  "font-style: italic",                 "&#x1F600;"},
    {"a face, in bold italic monospace",                   "font: italic bold 64px monospace",   "&#x1F600;"},
    {"a cat, in sans-serif",                               "font-family: sans-serif",            "&#x1F63A;"},
    {"the upside-down face, in sans-serif",                "font-family: sans-serif",            "&#x1F643;"},
    {"a face in no other font, in sans-serif",             "font-family: sans-serif",            "&#x1F642;"},
    {"a hot beverage, in sans-serif",                      "font-family: sans-serif",            "&#x2615;"},
    {"a face, in system-ui",                               "font-family: system-ui",             "&#x1F600;"},
    {"a heart asked for as emoji",                         "",                                   "&#x2764;&#xFE0F;"},
};
// clang-format on
constexpr int kSquare = 128;

// Colours blended by the engine may differ by rounding between its two ways of drawing.
bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
  return true;
}

// Clearly a colour, as an emoji's are: black, grey and white ink are not.
bool coloured(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xff, g = int(rgb >> 8) & 0xff, b = int(rgb) & 0xff;
  return std::max({r, g, b}) - std::min({r, g, b}) >= 48;
}
// Black ink, or nearly.
bool dark(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xff, g = int(rgb >> 8) & 0xff, b = int(rgb) & 0xff;
  return r < 96 && g < 96 && b < 96;
}

bool marked(const Rendering& drawn, int number) {
  return drawn.width() > kMarkX + 8 && drawn.height() > kMarkY + 8 &&
         near(drawn.at(kMarkX + 8, kMarkY + 8), mark_grey(number));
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
// its colours, not as an empty box or in black like the text beside it,
// whatever font the text around it is in.
TEST_F(PageDrawingTest, AnEmojiShowsInColourInEveryFont) {
  int number = 0;
  for (const auto& emoji : kEmojiCases) {
    SCOPED_TRACE(emoji.what);
    const std::string path = "/emoji-" + std::to_string(++number) + ".html";
    server.page(path, emoji_page(number, emoji.font, emoji.emoji));
    form->WebBrowser1->Navigate2(server.url(path));
    ASSERT_TRUE(shows(*form->WebBrowser1, "Emoji " + std::to_string(number))) << title_of(*form->WebBrowser1);

    // A face covers some 3 000 pixels, the coffee in a cup some 300, the
    // letter's strokes some 800: these many are surely them.
    constexpr int kEnough = 200, kInk = 200;
    auto drawn = drawing_once(form->WebBrowser1->widget(), [number](const Rendering& drawn) {
      return marked(drawn, number) && count_in_square(drawn, 0, coloured) >= kEnough &&
             count_in_square(drawn, kSquare, dark) >= kInk;
    });
    ASSERT_TRUE(marked(drawn, number)) << "the page is not drawn";
    ASSERT_GE(drawn.width(), 2 * kSquare);
    ASSERT_GE(drawn.height(), kSquare);
    EXPECT_GE(count_in_square(drawn, kSquare, dark), kInk) << "the letter in black is drawn";
    EXPECT_EQ(count_in_square(drawn, kSquare, coloured), 0) << "black ink is not taken for colour";
    EXPECT_GE(count_in_square(drawn, 0, coloured), kEnough) << "the emoji is drawn in its colours";
  }
}

// Lines of text in the fonts pages use, with the characters the emoji font
// draws too but that show as text: digits, #, *, ©, ®, ™, a heart and the
// like. The last line is in the page's own font, which has the high voltage
// sign: it draws it, in black. The page's square comes once its font is there.
std::string text_page(int number) {
  return "<!DOCTYPE html><title>Texto " + std::to_string(number) + R"(</title><style>
@font-face { font-family: "Letra propia"; src: url(/letra.ttf); }
html, body { margin: 0; background: #ffffff; }
div { font-size: 16px; line-height: 20px; white-space: nowrap; color: #000000; }
#mark { display: none; }
</style>
<div style="margin-top: 40px">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-family: sans-serif">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-family: serif">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-family: monospace">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué?</div>
<div style="font-family: system-ui">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-family: 'DejaVu Sans'">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-weight: bold">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-style: italic">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font: italic bold 16px serif">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué?</div>
<div style="font-weight: 200">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font-stretch: condensed">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ ¿Qué? «año…»</div>
<div style="font: oblique bold 16px 'DejaVu Sans Mono'">0123456789 #*©®™ ❤☺♠↔▶✔ Ññ</div>
<div style="font-family: 'Letra propia'">0123456789 #*©®™ ⚡ Ññ ¿Qué?</div>
)" + mark(number) +
         R"(<script>
document.fonts.load("16px 'Letra propia'").then(() =>
    requestAnimationFrame(() => document.getElementById("mark").style.display = "block"));
</script>)";
}

// The file of an installed font, as fontconfig finds it.
std::string font_file(const std::string& family) {
  g_autofree char* out = nullptr;
  g_autofree char* command = g_strdup_printf("fc-match -f %%{file} '%s'", family.c_str());
  if (!g_spawn_command_line_sync(command, &out, nullptr, nullptr, nullptr) || !out) return "";
  return out;
}

// Where two drawings of the page differ, outside the page's own square: "" where they do not.
std::string differences(const Rendering& one, const Rendering& other) {
  if (one.width() != other.width() || one.height() != other.height()) return "the sizes differ";
  int count = 0, first_x = 0, first_y = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) {
      const bool in_mark = x >= kMarkX && x < kMarkX + 16 && y >= kMarkY && y < kMarkY + 16;
      if (in_mark || one.at(x, y) == other.at(x, y)) continue;
      if (!count++) first_x = x, first_y = y;
    }
  if (!count) return "";
  return std::to_string(count) + " pixels, the first at " + std::to_string(first_x) + ", " + std::to_string(first_y);
}

// The colour emoji faces change no text: each line of the page draws to the
// pixel as the engine draws it without them, in every font, weight and
// slant, and the page's own font is left alone.
TEST_F(PageDrawingTest, TextDrawsAsWithoutTheEmojiFaces) {
  const std::string font = font_file("DejaVu Sans Mono");
  ASSERT_TRUE(g_file_test(font.c_str(), G_FILE_TEST_IS_REGULAR)) << font;
  g_autofree char* bytes = nullptr;
  gsize size = 0;
  ASSERT_TRUE(g_file_get_contents(font.c_str(), &bytes, &size, nullptr));
  server.page("/letra.ttf", std::string(bytes, size), "font/ttf");

  auto draw = [&](int number) {
    const std::string path = "/texto-" + std::to_string(number) + ".html";
    server.page(path, text_page(number));
    form->WebBrowser1->Navigate2(server.url(path));
    EXPECT_TRUE(shows(*form->WebBrowser1, "Texto " + std::to_string(number))) << title_of(*form->WebBrowser1);
    auto drawn =
        drawing_once(form->WebBrowser1->widget(), [number](const Rendering& drawn) { return marked(drawn, number); });
    EXPECT_TRUE(marked(drawn, number)) << "page " << number << " is not drawn";
    return drawn;
  };
  const auto with_faces = draw(1);
  ASSERT_FALSE(HasFailure());
  auto* view = WEBKIT_WEB_VIEW(form->WebBrowser1->widget().gobj());
  webkit_user_content_manager_remove_all_style_sheets(webkit_web_view_get_user_content_manager(view));
  const auto without = draw(2);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(differences(with_faces, without), "");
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
