#pragma once

#include <webkit/webkit.h>

#include <memory>

namespace engine {

// The fonts pages are drawn in: their text as the system draws it, and the
// characters shown as emoji in the colour emoji font, whatever family the
// text around them is in.
class PageFonts {
 public:
  PageFonts();

  // The families the engine takes for the page's own font and the generic ones.
  void dress(WebKitSettings* settings) const;
  // The font faces, for every frame of the view's pages.
  void dress(WebKitWebView* view) const;

 private:
  struct Unref {
    void operator()(WebKitUserStyleSheet* sheet) const { webkit_user_style_sheet_unref(sheet); }
  };
  std::unique_ptr<WebKitUserStyleSheet, Unref> faces_;
};

}  // namespace engine
