#pragma once

// The page inside a pane of the real engine, as the engine tests read it.

#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "engine/browser.h"

// How long the engine tests wait for what they are about, in milliseconds.
inline constexpr int kWait = 30000;

WebKitWebView* view_of(engine::Browser& browser);
std::string title_of(engine::Browser& browser);
bool loading(engine::Browser& browser);

// Runs a script in the page and gives its result as text, or "error: ..."
// when the script failed; empty when the page does not answer in time.
std::string script(engine::Browser& browser, const std::string& source, int timeout_ms);

// A real click of the mouse button, through the X server, at a point of the
// window with this title.
void click_window_at(const std::string& window_title, int button, int x, int y);

// A text as an attribute's value in a page, quotes included.
std::string html_attribute(const std::string& text);

// A page whose one link lies over all of it, so that a click anywhere in the
// pane follows it; `attributes` go into the link as they are.
std::string whole_page_link(const std::string& href, const std::string& attributes = "",
                            const std::string& title = "Enlace");

// Counts the downloads of a pane's network session that start, and those that
// end, finished or failed, while it lives: a download the program refuses has
// ended once the engine has let it go.
class DownloadWatch {
 public:
  explicit DownloadWatch(engine::Browser& browser);
  ~DownloadWatch();
  DownloadWatch(const DownloadWatch&) = delete;
  DownloadWatch& operator=(const DownloadWatch&) = delete;

  int started() const { return started_; }
  int ended() const { return ended_; }

 private:
  static void on_started(WebKitNetworkSession*, WebKitDownload* download, DownloadWatch* self);
  WebKitNetworkSession* session_;
  std::vector<WebKitDownload*> downloads_;  // held
  int started_ = 0;
  int ended_ = 0;
};
