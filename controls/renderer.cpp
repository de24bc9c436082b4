#include "controls/renderer.h"

#include <epoxy/gl.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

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

ToolkitFlag gl_off_flag(unsigned gtk_minor_version) {
  return gtk_minor_version >= 16 ? ToolkitFlag{"GDK_DISABLE", "gl"} : ToolkitFlag{"GDK_DEBUG", "gl-disable"};
}

ToolkitFlag gl_off_flag() { return gl_off_flag(gtk_get_minor_version()); }

EnvironmentChanges drawing_environment(const char* user_renderer, const char* user_compositing, const char* user_flags,
                                       const char* user_buffers, bool graphics_device, ToolkitFlag gl_off) {
  auto choice = early_drawing(user_renderer, user_compositing, graphics_device);
  EnvironmentChanges changes;
  if (choice.renderer) changes.push_back({"GSK_RENDERER", choice.renderer});
  if (!choice.gl_unused) return changes;
  changes.push_back({gl_off.variable, flags_with(user_flags, gl_off.flag)});
  // Told before its first page, the engine does not look for GTK's GL
  // either, nor warn that it found none.
  if (!user_compositing) changes.push_back({"WEBKIT_DISABLE_COMPOSITING_MODE", "1"});
  // Nor does it take the pages' pictures as GPU buffers, which only GTK's GL
  // could show: an engine that asks GTK for GL whatever its compositing
  // (WebKitGTK 2.54) would find none and warn at the first page.
  if (!user_buffers) changes.push_back({"WEBKIT_DISABLE_DMABUF_RENDERER", "1"});
  return changes;
}

EnvironmentChanges drawing_environment() {
  const auto gl_off = gl_off_flag();
  return drawing_environment(g_getenv("GSK_RENDERER"), g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE"),
                             g_getenv(gl_off.variable), g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER"),
                             has_graphics_device(), gl_off);
}

std::string flags_with(const char* users, const char* flag) {
  if (!users || !*users) return flag;
  // Once is enough: the user may have asked for it already.
  gchar** flags = g_strsplit_set(users, ":;, \t", -1);
  const bool given = g_strv_contains(flags, flag);
  g_strfreev(flags);
  return given ? users : std::string(users) + "," + flag;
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

const char* late_renderer(const char* user_renderer, const std::function<bool()>& gl_is_software) {
  if (user_renderer && *user_renderer) return nullptr;
  return gl_is_software() ? "cairo" : nullptr;
}

void use_renderer_for_windows(const char* renderer) {
  // GTK asks the display before GSK_RENDERER and its own choice, for every
  // window it realizes; the name lives as long as the program.
  g_object_set_data(G_OBJECT(gdk_display_get_default()), "gsk-renderer", const_cast<char*>(renderer));
}

void choose_renderer() {
  if (const char* renderer = late_renderer(g_getenv("GSK_RENDERER"), display_gl_is_software))
    use_renderer_for_windows(renderer);
}

bool pages_without_gl_compositing() { return !g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE") && display_gl_is_software(); }
