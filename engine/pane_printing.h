#pragma once

#include <webkit/webkit.h>

#include "engine/gobject_ptr.h"
#include "engine/page_messages.h"
#include "engine/page_part.h"
#include "engine/user_clicks.h"

namespace engine {

// A page's requests to print in one pane. A page prints only just after a
// click or key of the user's in it, once for each, and not once the user has
// stopped its messages: a page that prints in a loop would bring the print
// dialog back each time it closes. The dialog is a window of its own beside
// the main window, which stays usable, and goes with the page that asked.
class PanePrinting final : public PagePart {
 public:
  PanePrinting(WebKitWebView* view, const PageMessages& messages, UserClicks& clicks);
  ~PanePrinting() override;
  PanePrinting(const PanePrinting&) = delete;
  PanePrinting& operator=(const PanePrinting&) = delete;

  void leave(bool) override { close(); }
  void page_shown(const std::string&) override { close(); }

 private:
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data);
  static void on_response(GtkWindow* dialog, int response, gpointer data);
  void open();
  void close();

  WebKitWebView* view_;
  const PageMessages& messages_;
  UserClicks& clicks_;
  GtkWindow* dialog_ = nullptr;  // while open; destroyed as it closes
};

}  // namespace engine
