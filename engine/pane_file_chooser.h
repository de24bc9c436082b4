#pragma once

#include <webkit/webkit.h>

#include "engine/gobject_ptr.h"
#include "engine/page_part.h"
#include "engine/user_clicks.h"

namespace engine {

// A page's request for the user's files, in one pane. The chooser opens only
// just after the user's own click or key in the page, for the page the user
// is in; otherwise the page hears no file at once and nothing opens. It is a
// window of its own beside the main window, which stays usable, and goes with
// the page that asked.
class PaneFileChooser final : public PagePart {
 public:
  PaneFileChooser(WebKitWebView* view, UserClicks& clicks);
  ~PaneFileChooser() override;
  PaneFileChooser(const PaneFileChooser&) = delete;
  PaneFileChooser& operator=(const PaneFileChooser&) = delete;

  void leave(bool) override { close(); }
  void page_shown(const std::string&) override { close(); }

 private:
  static gboolean on_run(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data);
  static void on_response(GtkNativeDialog*, int response, gpointer data);
  void open(WebKitFileChooserRequest* request);
  // The page hears no file; the chooser, if open, goes.
  void close();

  WebKitWebView* view_;
  UserClicks& clicks_;
  GObjectPtr<WebKitFileChooserRequest> request_;  // while its chooser is open
  GObjectPtr<GtkNativeDialog> chooser_;
};

}  // namespace engine
