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

TEST(RendererChoice, AUsersChoiceIsKept) {
  g_setenv("GSK_RENDERER", "gl", TRUE);
  choose_renderer();
  EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");
  g_unsetenv("GSK_RENDERER");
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
  auto gl = display_gl_renderer();
  if (gl && is_software_gl(*gl))
    EXPECT_EQ(used, "GskCairoRenderer") << *gl;
  else
    EXPECT_NE(used, "GskCairoRenderer") << gl.value_or("no GL");
}

}  // namespace
