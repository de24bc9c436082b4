#pragma once

#include <sigc++/connection.h>
#include <webkit/webkit.h>

#include <functional>

#include "engine/page_part.h"
#include "engine/user_clicks.h"

namespace engine {

// What one pane's page may make the display's primary selection (what a
// middle click pastes): only the user's own selection, made with the mouse,
// the keyboard or the page's menu in the page while it is in sight and has
// the keyboard. The engine writes any selection of a page there, a script's
// too, taking what the user selected elsewhere (an address box, the other
// pane) and clearing it there; and a page's new selection ends the one the
// user made in the other pane's page. So the pane tells the page's process
// of the user's input in the page, which undoes a selection the user did not
// make as it is made, before the engine writes it
// (engine/web_process/page_selections.h).
// The user's doing is what comes within a second of the user's click or key
// in the page, or while a button is held down or the page's menu is open
// there: a script of the page the user is working in may still select
// within that second.
// The clipboard is the engine's alone: a page's script reaches it only in
// answer to the user's own click or key.
class PaneSelection final : public PagePart {
 public:
  PaneSelection(WebKitWebView* view, UserClicks& clicks, std::function<bool()> in_sight);
  ~PaneSelection() override;
  PaneSelection(const PaneSelection&) = delete;
  PaneSelection& operator=(const PaneSelection&) = delete;

  // A new page starts without the user's click or key in the last one.
  void page_shown(const std::string&) override {
    last_user_input_ = 0;
    held_ = false;
  }

 private:
  void on_input(GdkEvent* event);
  // The user's click, drag or key in the page; held: a button stays down.
  void user_input(bool held);

  WebKitWebView* view_;
  std::function<bool()> in_sight_;
  sigc::connection input_;
  gint64 last_user_input_ = 0;  // monotonic microseconds
  bool held_ = false;
};

}  // namespace engine
