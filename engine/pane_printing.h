#pragma once

#include <webkit/webkit.h>

#include "engine/page_messages.h"

namespace engine {

// A page's requests to print in one pane. A page prints only just after a
// click or key of the user's in it, once for each, and not once the user has
// stopped its messages: a page that prints in a loop would bring the print
// dialog back each time it closes.
class PanePrinting {
 public:
  PanePrinting(WebKitWebView* view, const PageMessages& messages);
  ~PanePrinting();
  PanePrinting(const PanePrinting&) = delete;
  PanePrinting& operator=(const PanePrinting&) = delete;

 private:
  static gboolean on_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data);

  WebKitWebView* view_;
  const PageMessages& messages_;
  GtkEventController* input_;    // owned by the view
  gint64 last_user_action_ = 0;  // monotonic microseconds; 0 once a print has used it
};

}  // namespace engine
