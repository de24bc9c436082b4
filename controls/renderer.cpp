#include "controls/renderer.h"

#include <epoxy/gl.h>
#include <gdk/gdk.h>

#include <array>

bool is_software_gl(std::string_view gl_renderer) {
  constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "Software Rasterizer",
                                                         "Microsoft Basic Render Driver"};
  for (auto name : kSoftware)
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  return false;
}

std::optional<std::string> display_gl_renderer() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkGLContext* context = gdk_display_create_gl_context(display, nullptr);
  std::optional<std::string> name;
  if (context && gdk_gl_context_realize(context, nullptr)) {
    gdk_gl_context_make_current(context);
    if (auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) name = text;
    gdk_gl_context_clear_current();
  }
  g_clear_object(&context);
  return name;
}

bool display_gl_is_software() {
  // Costs one GL context, about 30 ms and 2 MiB with a software rasteriser.
  static const bool software = [] {
    auto gl_renderer = display_gl_renderer();
    return gl_renderer && is_software_gl(*gl_renderer);
  }();
  return software;
}

void choose_renderer() {
  const char* user_choice = g_getenv("GSK_RENDERER");
  if (user_choice && *user_choice) return;
  if (display_gl_is_software()) g_setenv("GSK_RENDERER", "cairo", TRUE);
}

bool pages_without_gl_compositing() { return !g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE") && display_gl_is_software(); }
