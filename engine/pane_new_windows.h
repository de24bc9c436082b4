#pragma once

#include <webkit/webkit.h>

#include "engine/pane_downloads.h"

namespace engine {

// What a page asks to open in a new window, in one pane. A pane has no other
// window: what a user's click asks to open in a new one opens in the pane
// itself; a pop-up that no click started is dropped. Only web addresses are
// followed: the load is the program's own, which the engine would let reach
// local files, data and scripts that it refuses to a page.
class PaneNewWindows {
 public:
  // The click goes with the load to the downloads, should the address be a file to save.
  PaneNewWindows(WebKitWebView* view, PaneDownloads& downloads);
  ~PaneNewWindows();
  PaneNewWindows(const PaneNewWindows&) = delete;
  PaneNewWindows& operator=(const PaneNewWindows&) = delete;

 private:
  static WebKitWebView* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);

  WebKitWebView* view_;
  PaneDownloads& downloads_;
};

}  // namespace engine
