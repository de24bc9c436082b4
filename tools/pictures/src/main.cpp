// Draws every picture the browser bundles and writes them in the formats the
// browser loads, and the program's icon in the sizes of an icon theme.
// Usage: norvex-pictures OUTDIR ICON_THEME_DIR
#include "gif_writer.h"
#include "pictures.h"

#include <pangomm/init.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace {

using namespace pictures;

struct Background {
  const char* name;
  // Called once per background; the one result serves both the full picture and its preview.
  std::function<Surface()> draw;
  int preview_height;  // the gallery lays its thumbnails out at these sizes
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " OUTDIR ICON_THEME_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::filesystem::path icon_theme = argv[2];
  try {
    // Registers pangomm's wrapper types, so it has to run before any drawing creates a pangomm
    // object.
    Pango::init();
    std::filesystem::create_directories(dir);
    // C++ leaves the order of arguments open, so in a save call this message may appear before or
    // after the picture is drawn, but it comes before the file is written.
    auto out = [&dir](const std::string& name) {
      std::cout << "writing " << name << '\n';
      return (dir / name).string();
    };

    save_jpeg(draw_back_icon(), out("back.jpg"));
    save_jpeg(draw_forward_icon(), out("forward.jpg"));
    save_jpeg(draw_refresh_icon(), out("refresh.jpg"));
    save_jpeg(draw_stop_icon(), out("stop.jpg"));

    const Background backgrounds[] = {
        {"imagen1", draw_swirls_background, 213},
        {"imagen2", draw_hawks_background, 213},
        {"imagen3", draw_bones_background, 213},
        {"imagen4", draw_red_background, 212},
    };
    for (const auto& bg : backgrounds) {
      const Surface full = bg.draw();
      save_jpeg(full, out(std::string(bg.name) + ".jpg"));
      // Scaling 1024x768 to a width of 283 would give a height of 212.25, so the table supplies a
      // whole number.
      save_jpeg(scaled_copy(full, 283, bg.preview_height), out(std::string(bg.name) + "-preview.jpg"));
    }

    save_gif(draw_blackletter_title(), out("titulo1.gif"));
    save_gif(draw_metal_title(), out("titulo2.gif"));
    save_gif(draw_bevel_title(), out("titulo3.gif"));

    // Each size is drawn afresh instead of being scaled from a larger one, and goes to its own
    // folder, such as 16x16/apps.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      const auto apps = icon_theme / folder / "apps";
      std::filesystem::create_directories(apps);
      std::cout << "writing " << folder << " icon\n";
      save_png(draw_app_icon(size), (apps / "org.norvex.Explorer.png").string());
    }
  } catch (const std::exception& e) {
    // The first failure ends the run; files already written stay on disk. Status 2 is kept for a
    // wrong argument count.
    std::cerr << "norvex-pictures: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
