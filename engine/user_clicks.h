#pragma once

#include <sigc++/signal.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/gobject_ptr.h"
#include "engine/page_part.h"

namespace engine {

// The user's clicks and keys in a pane's page, as the pane's window sees
// them before the page does, so that a page's request for a window of its own
// is granted only just after the user's own click or key in the page, once.
class UserClicks final : public PagePart {
 public:
  // in_sight: nothing covers the page.
  UserClicks(WebKitWebView* view, std::function<bool()> in_sight);
  ~UserClicks() override;
  UserClicks(const UserClicks&) = delete;
  UserClicks& operator=(const UserClicks&) = delete;

  // Whether the user has just asked the page for what it asks now; the
  // request takes the click or key, so that one click opens one window.
  bool take();
  // The window the page's own windows belong to, if any.
  GtkWindow* window() const;
  // Each of the user's inputs in the page, raised before the page has it.
  sigc::signal<void(GdkEvent*)>& signal_input() { return input_; }

  void page_shown(const std::string&) override { activated_at_.reset(); }

 private:
  static void on_root(GObject*, GParamSpec*, gpointer data);
  static gboolean on_window_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data);
  static gboolean on_page_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data);
  void watch_window();
  void stop_watching_window();
  bool page_has_keyboard() const;

  GtkWidget* view_;
  std::function<bool()> in_sight_;
  GtkEventController* page_input_;               // owned by the view
  GObjectPtr<GtkEventController> window_input_;  // on the view's window, while it has one
  std::uint64_t presses_ = 0;                    // in the whole window
  std::uint64_t presses_at_activation_ = 0;
  std::optional<std::int64_t> activated_at_;
  sigc::signal<void(GdkEvent*)> input_;
};

}  // namespace engine
