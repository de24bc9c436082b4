#include "controls/renderer.h"

#include <epoxy/gl.h>
#include <gdk/gdk.h>

#include <array>
#include <string>

bool is_software_gl(std::string_view gl_renderer) {
  constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "Software Rasterizer",
                                                         "Microsoft Basic Render Driver"};
  for (auto name : kSoftware)
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  return false;
}

bool has_graphics_device() {
  if (g_file_test("/dev/nvidiactl", G_FILE_TEST_EXISTS)) return true;
  GDir* devices = g_dir_open("/dev/dri", 0, nullptr);
  if (!devices) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(devices))
    if (g_str_has_prefix(name, "card") || g_str_has_prefix(name, "renderD")) found = true;
  g_dir_close(devices);
  return found;
}

EarlyDrawing early_drawing(const char* user_renderer, const char* user_compositing, bool graphics_device) {
  const bool named = user_renderer && *user_renderer;
  const bool windows_with_cairo = named ? std::string_view(user_renderer) == "cairo" : !graphics_device;
  // The engine's own rule: any value but "0" turns GL compositing off.
  const bool pages_without_gl = user_compositing ? std::string_view(user_compositing) != "0" : !graphics_device;
  return {named || graphics_device ? nullptr : "cairo", windows_with_cairo && pages_without_gl};
}

void choose_drawing_before_toolkit() {
  auto choice =
      early_drawing(g_getenv("GSK_RENDERER"), g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), has_graphics_device());
  if (choice.renderer) g_setenv("GSK_RENDERER", choice.renderer, TRUE);
  if (!choice.gl_unused) return;
  g_setenv("GDK_DEBUG", gdk_debug_without_gl(g_getenv("GDK_DEBUG")).c_str(), TRUE);
  // Told before its first page, the engine does not look for GTK's GL
  // either, nor warn that it found none.
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
}

std::string gdk_debug_without_gl(const char* users) {
  if (!users || !*users) return "gl-disable";
  // Once is enough: the user may have asked for it already, and a later run
  // of the program in the same process finds it among the flags it takes
  // for the user's.
  gchar** flags = g_strsplit_set(users, ":;, \t", -1);
  const bool given = g_strv_contains(flags, "gl-disable");
  g_strfreev(flags);
  return given ? users : std::string(users) + ",gl-disable";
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
    if (!has_graphics_device()) return true;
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
