#include "engine/page_fonts.h"

#include <array>
#include <string>

#include "engine/rules/emoji_fonts.h"

namespace engine {
namespace {

// The page's own font, where it names none, and the generic families, as the
// settings name them.
constexpr const char* kPageFont = "sans-serif";
constexpr const char* kSansSerif = "sans-serif";
constexpr const char* kSerif = "serif";
constexpr const char* kMonospace = "monospace";

// The families given faces, each drawn by the family fontconfig gives for
// its name. DejaVu's have many emoji of their own, in black, which the
// engine would take before any other font's.
constexpr std::array<TextFamily, 10> kFamilies = {{
    {"DejaVu Sans", "DejaVu Sans"},
    {"DejaVu Serif", "DejaVu Serif"},
    {"DejaVu Sans Mono", "DejaVu Sans Mono"},
    // The engine looks the page's own font up among the faces by the name
    // the settings give it; the generic families only by its own names for
    // them, below (WebKitGTK 2.50 and 2.54 alike), but the settings' names
    // are what CSS asks to look up.
    {kSansSerif, kSansSerif},
    {kSerif, kSerif},
    {kMonospace, kMonospace},
    {"system-ui", "system-ui"},
    {"-webkit-sans-serif", kSansSerif},
    {"-webkit-serif", kSerif},
    {"-webkit-monospace", kMonospace},
}};

}  // namespace

PageFonts::PageFonts()
    : faces_(webkit_user_style_sheet_new(emoji_font_faces(kFamilies, "Noto Color Emoji").c_str(),
                                         WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr,
                                         nullptr)) {}

void PageFonts::dress(WebKitSettings* settings) const {
  webkit_settings_set_default_font_family(settings, kPageFont);
  webkit_settings_set_sans_serif_font_family(settings, kSansSerif);
  webkit_settings_set_serif_font_family(settings, kSerif);
  webkit_settings_set_monospace_font_family(settings, kMonospace);
}

void PageFonts::dress(WebKitWebView* view) const {
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view), faces_.get());
}

}  // namespace engine
