#pragma once

#include <optional>
#include <string>
#include <string_view>

// GTK draws its windows with GL where it can. Where the only GL is a software
// rasteriser running on the CPU (no graphics card, a virtual or remote
// display), GTK's cairo renderer draws the same windows with a fraction of the
// memory and start-up time (bench/RESULTS.md has the figures).

// Whether a GL_RENDERER string names a software rasteriser.
bool is_software_gl(std::string_view gl_renderer);

// The GL_RENDERER of the default display, or none where it has no GL.
std::optional<std::string> display_gl_renderer();

// Asks GTK for cairo where the display's GL is software, and leaves GTK its
// own choice elsewhere; a renderer the user named in GSK_RENDERER wins. Call
// before the first window is shown: GTK reads GSK_RENDERER once.
void choose_renderer();
