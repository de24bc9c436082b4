#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "controls/environment.h"

// GTK draws its windows with GL where it can, and the web engine composites
// its pages with GL as well. Where the only GL is a software rasteriser running
// on the CPU (no graphics card, a virtual or remote display), GTK's cairo
// renderer draws the same windows, and the engine the same pages without GL
// compositing, with a fraction of the memory, start-up time and idle CPU
// (bench/RESULTS.md has the figures).

// Whether a GL_RENDERER string names a software rasteriser.
bool is_software_gl(std::string_view gl_renderer);

// Whether this machine has a device a GL driver could draw with. Without one,
// its GL can only be a software rasteriser: known without asking the display.
bool has_graphics_device();

// What can be chosen before the toolkit opens the display, from the user's
// GSK_RENDERER and WEBKIT_DISABLE_COMPOSITING_MODE (null when unset) and
// whether the machine has a graphics device.
struct EarlyDrawing {
  // GTK's renderer to ask for, or null to leave it to the user or for later.
  const char* renderer;
  // Neither the windows nor the pages will draw with GL: GTK need not start
  // the GL driver at all, in this process or in the pages' processes.
  bool gl_unused;
};
EarlyDrawing early_drawing(const char* user_renderer, const char* user_compositing, bool graphics_device);

// The flag that tells GTK to start no GL, and the variable it goes in: GTK
// 4.16 moved it from the debug flags (GDK_DEBUG=gl-disable) to GDK_DISABLE=gl,
// and warns of the old one at every start. Decided by the minor version of
// the GTK 4 the program runs with; the second form asks the running library.
struct ToolkitFlag {
  const char* variable;
  const char* flag;
  bool operator==(const ToolkitFlag& other) const {
    return std::string_view(variable) == other.variable && std::string_view(flag) == other.flag;
  }
};
ToolkitFlag gl_off_flag(unsigned gtk_minor_version);
ToolkitFlag gl_off_flag();

// The early choice as changes to this process's environment, which the
// pages' processes inherit: where GL is unused, GTK's GL is turned off with
// gl_off, and the engine told to composite no pages with GL and to hand
// them over in shared memory rather than in GL buffers, as if the user had
// asked. From the user's GSK_RENDERER, WEBKIT_DISABLE_COMPOSITING_MODE, own
// value of gl_off's variable and WEBKIT_DISABLE_DMABUF_RENDERER (null when
// unset); the second form reads them, the machine's devices and the running GTK.
EnvironmentChanges drawing_environment(const char* user_renderer, const char* user_compositing, const char* user_flags,
                                       const char* user_dmabuf, bool graphics_device, ToolkitFlag gl_off);
EnvironmentChanges drawing_environment();

// A list of GTK's flags, the user's own (null when unset), with one more:
// GTK's GL turned off where nothing draws with it. The engine then takes the
// pages' pictures into the window's memory rather than as GL buffers, and a
// page's WebGL does not need it either: the engine draws it through EGL of
// its own.
std::string flags_with(const char* users, const char* flag);

// The GL_RENDERER of the default display, or none where it has no GL.
std::optional<std::string> display_gl_renderer();

// Whether the default display's GL is a software rasteriser: without a
// graphics device it is, else the display is asked, once per process. Both
// choices below rest on this one answer.
bool display_gl_is_software();

// GTK's renderer to ask for once the display is open: cairo where its GL is
// software (asked only then), none where the user named one in
// GSK_RENDERER (null when unset) or the GL is a graphics card's.
const char* late_renderer(const char* user_renderer, const std::function<bool()>& gl_is_software);

// Has GTK draw every window from now on with this renderer, whatever
// GSK_RENDERER says. Call before the first window is shown.
void use_renderer_for_windows(const char* renderer);

// The late choice made: cairo for the windows where the display's GL is
// software, unless the user named a renderer.
void choose_renderer();

// Whether the engine is to draw pages without GL compositing: where the
// display's GL is software. Where the engine's own
// WEBKIT_DISABLE_COMPOSITING_MODE is set, by the user or by the early choice,
// the engine follows that alone: "0" keeps GL compositing even on a software
// rasteriser, any other value turns it off even with a graphics card.
bool pages_without_gl_compositing();
