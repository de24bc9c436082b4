#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include "controls/renderer.h"
#include "tests/gtk_test_support.h"

namespace {

struct GlCase {
  const char* gl_renderer;
  bool software;
};

TEST(SoftwareGl, OnlyTheSoftwareRasterisersCount) {
  // clang-format off
  const GlCase cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      // A graphics card's driver may name the LLVM it compiles with.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"virgl (AMD Radeon Graphics)", false},
      {"", false},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(is_software_gl(c.gl_renderer), c.software) << c.gl_renderer;
}

struct EarlyCase {
  const char* user_renderer;
  const char* user_compositing;
  bool graphics_device;
  const char* renderer;
  bool gl_unused;
};

TEST(RendererChoice, BeforeTheToolkitOnlyWhatNeedsNoDisplayIsChosen) {
  // clang-format off
  const EarlyCase cases[] = {
      // Without a graphics device GL can only be software: cairo, and GL unused.
      {nullptr, nullptr, false, "cairo", true},
      {"",      nullptr, false, "cairo", true},
      // The user's renderer wins.
      {"gl",    nullptr, false, nullptr, false},
      {"cairo", nullptr, false, nullptr, true},
      // Pages the user keeps composited with GL need it.
      {nullptr, "0",     false, "cairo", false},
      {nullptr, "1",     false, "cairo", true},
      // With a device, only the display can tell, unless the user said both.
      {nullptr, nullptr, true,  nullptr, false},
      {"cairo", nullptr, true,  nullptr, false},
      {"cairo", "1",     true,  nullptr, true},
      {"cairo", "0",     true,  nullptr, false},
      {"ngl",   "1",     true,  nullptr, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    auto choice = early_drawing(c.user_renderer, c.user_compositing, c.graphics_device);
    std::string where = std::string(c.user_renderer ? c.user_renderer : "unset") + " / " +
                        (c.user_compositing ? c.user_compositing : "unset") + (c.graphics_device ? " / device" : "");
    EXPECT_STREQ(choice.renderer, c.renderer) << where;
    EXPECT_EQ(choice.gl_unused, c.gl_unused) << where;
  }
}

TEST(RendererChoice, OnceTheDisplayIsOpenAUsersChoiceIsKeptAndTheDisplayAskedOnlyWithoutOne) {
  struct LateCase {
    const char* user_renderer;
    bool software;
    const char* renderer;
    int asked;
  };
  // clang-format off
  const LateCase cases[] = {
      {nullptr, true,  "cairo", 1},
      {"",      true,  "cairo", 1},
      {nullptr, false, nullptr, 1},
      {"gl",    true,  nullptr, 0},
      {"cairo", false, nullptr, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    int asked = 0;
    const char* renderer = late_renderer(c.user_renderer, [&] { return ++asked, c.software; });
    std::string where = std::string(c.user_renderer ? c.user_renderer : "unset") + (c.software ? " / software" : "");
    EXPECT_STREQ(renderer, c.renderer) << where;
    EXPECT_EQ(asked, c.asked) << where;
  }
}

TEST(RendererChoice, BeforeTheToolkitTheUsersOwnVariablesAreKept) {
  const ToolkitFlag old_gtk{"GDK_DEBUG", "gl-disable"}, new_gtk{"GDK_DISABLE", "gl"};
  const EnvironmentVariable no_compositing{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
      no_buffers{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, cairo{"GSK_RENDERER", "cairo"};
  struct EnvironmentCase {
    const char* user_renderer;
    const char* user_compositing;
    const char* user_flags;
    const char* user_buffers;
    bool graphics_device;
    ToolkitFlag gl_off;
    EnvironmentChanges changes;
  };
  // clang-format off
  const EnvironmentCase cases[] = {
      {nullptr, nullptr, nullptr, nullptr, false, old_gtk,
       {cairo, {"GDK_DEBUG", "gl-disable"}, no_compositing, no_buffers}},
      {nullptr, nullptr, nullptr, nullptr, false, new_gtk, {cairo, {"GDK_DISABLE", "gl"}, no_compositing, no_buffers}},
      {nullptr, nullptr, "misc", nullptr, false, old_gtk,
       {cairo, {"GDK_DEBUG", "misc,gl-disable"}, no_compositing, no_buffers}},
      {nullptr, nullptr, "vulkan", nullptr, false, new_gtk,
       {cairo, {"GDK_DISABLE", "vulkan,gl"}, no_compositing, no_buffers}},
      // The user's own compositing and buffer values stand.
      {nullptr, "2", nullptr, nullptr, false, old_gtk, {cairo, {"GDK_DEBUG", "gl-disable"}, no_buffers}},
      {nullptr, nullptr, nullptr, "0", false, new_gtk, {cairo, {"GDK_DISABLE", "gl"}, no_compositing}},
      {"cairo", nullptr, nullptr, nullptr, false, new_gtk, {{"GDK_DISABLE", "gl"}, no_compositing, no_buffers}},
      {nullptr, "0", nullptr, nullptr, false, new_gtk, {cairo}},
      {"gl", nullptr, nullptr, nullptr, false, old_gtk, {}},
      {nullptr, nullptr, nullptr, nullptr, true, new_gtk, {}},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(drawing_environment(c.user_renderer, c.user_compositing, c.user_flags, c.user_buffers, c.graphics_device,
                                  c.gl_off),
              c.changes)
        << (c.user_renderer ? c.user_renderer : "unset") << " / " << (c.user_compositing ? c.user_compositing : "unset")
        << " / " << (c.user_flags ? c.user_flags : "unset") << " / " << (c.user_buffers ? c.user_buffers : "unset")
        << (c.graphics_device ? " / device" : "") << " / " << c.gl_off.variable;
}

TEST(RendererChoice, GlIsTurnedOffTheWayTheRunningToolkitReads) {
  EXPECT_EQ(gl_off_flag(8), (ToolkitFlag{"GDK_DEBUG", "gl-disable"}));
  EXPECT_EQ(gl_off_flag(14), (ToolkitFlag{"GDK_DEBUG", "gl-disable"}));
  EXPECT_EQ(gl_off_flag(16), (ToolkitFlag{"GDK_DISABLE", "gl"}));
  EXPECT_EQ(gl_off_flag(18), (ToolkitFlag{"GDK_DISABLE", "gl"}));
  EXPECT_EQ(gl_off_flag(), gl_off_flag(gtk_get_minor_version()));
}

// GTK reads GSK_RENDERER for its first window only: the tests' main makes the
// program's choice before any window, and this runs in a process of its own
// (the CTest test "renderer") to see it taken.
TEST(RendererChoice, WindowsDrawWithCairoExactlyWhereTheDisplaysGlIsSoftware) {
  Gtk::Window window;
  window.present();
  run_main_loop_until([&] { return window.get_realized(); });
  ASSERT_TRUE(window.get_realized());
  std::string used = G_OBJECT_TYPE_NAME(gtk_native_get_renderer(GTK_NATIVE(window.gobj())));
  if (display_gl_is_software())
    EXPECT_EQ(used, "GskCairoRenderer");
  else
    EXPECT_NE(used, "GskCairoRenderer") << display_gl_renderer().value_or("no GL");
  // Where nothing draws with GL, GTK prepared none, here or in the pages'
  // processes, which inherit the flag; elsewhere it has GL for whatever needs it.
  const bool gl_unused =
      early_drawing(g_getenv("GSK_RENDERER"), g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), has_graphics_device())
          .gl_unused;
  const auto gl_off = gl_off_flag();
  const std::string flags = g_getenv(gl_off.variable) ? g_getenv(gl_off.variable) : "";
  EXPECT_EQ(flags.find(gl_off.flag) != std::string::npos, gl_unused) << gl_off.variable << "=" << flags;
  const char* compositing = g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
  if (gl_unused) {
    EXPECT_TRUE(compositing && std::string_view(compositing) != "0");
  }
  GError* error = nullptr;
  EXPECT_EQ(gdk_display_prepare_gl(gdk_display_get_default(), &error), !gl_unused)
      << (error ? error->message : "GL prepared");
  g_clear_error(&error);
}

TEST(RendererChoice, WithoutGlTheUsersOwnToolkitFlagsAreKept) {
  EXPECT_EQ(flags_with(nullptr, "gl-disable"), "gl-disable");
  EXPECT_EQ(flags_with("", "gl"), "gl");
  EXPECT_EQ(flags_with("misc,nograbs", "gl-disable"), "misc,nograbs,gl-disable");
  EXPECT_EQ(flags_with("misc:gl-disable", "gl-disable"), "misc:gl-disable");
  EXPECT_EQ(flags_with("vulkan gl", "gl"), "vulkan gl");
  EXPECT_EQ(flags_with("gl-api", "gl"), "gl-api,gl");
}

}  // namespace

namespace {

// In a process of its own (the CTest test "renderer-display"), where the
// user's GSK_RENDERER names GTK's GL renderer: the program's late choice goes
// to the display, which GTK asks before the variable.
TEST(LateRenderer, WindowsTakeTheRendererTheDisplayWasGiven) {
  ASSERT_STRNE(g_getenv("GSK_RENDERER"), nullptr);
  use_renderer_for_windows("cairo");
  Gtk::Window window;
  window.present();
  run_main_loop_until([&] { return window.get_realized(); });
  ASSERT_TRUE(window.get_realized());
  EXPECT_STREQ(G_OBJECT_TYPE_NAME(gtk_native_get_renderer(GTK_NATIVE(window.gobj()))), "GskCairoRenderer");
}

}  // namespace
