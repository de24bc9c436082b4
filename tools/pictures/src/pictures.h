#pragma once

#include "raster.h"

namespace pictures {

// Toolbar icons, 50x50; the buttons show only the central 49x33.
Surface draw_back_icon();
Surface draw_forward_icon();
Surface draw_refresh_icon();
Surface draw_stop_icon();

// Window backgrounds, 1024x768.
Surface draw_swirls_background();
Surface draw_hawks_background();
Surface draw_bones_background();
Surface draw_red_background();

// Title banners, transparent around the lettering.
Surface draw_blackletter_title();
Surface draw_metal_title();
Surface draw_bevel_title();

// The program's icon, a square badge of `size` pixels, transparent around it.
Surface draw_app_icon(int size);
void save_png(const Surface& s, const std::string& path);

}  // namespace pictures
