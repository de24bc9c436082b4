#pragma once

#include <webkit/webkit.h>

#include <deque>
#include <memory>
#include <string>

#include "engine/browser.h"
#include "engine/page_part.h"
#include "engine/rules/find_matches.h"

namespace engine {

// The find in a pane's page, in the bar whoever the window side set shows:
// the matches highlighted as the text changes, the current one moved to
// with the bar's buttons. It belongs to the page: the bar goes when the
// pane shows another page, and with it the highlighting.
class PaneFind final : public PagePart {
 public:
  PaneFind(WebKitWebView* view, const FindBar::Show& show);
  ~PaneFind() override;
  PaneFind(const PaneFind&) = delete;
  PaneFind& operator=(const PaneFind&) = delete;

  // Whether the page's menu offers the find.
  bool offered() const { return bool(show_); }
  // From the page's menu: the bar shows, or is asked for again.
  void open();

  void leave(bool now) override;
  void page_shown(const std::string&) override { close(false); }
  void process_ended() override { close(false); }

 private:
  void find(const std::string& text);
  void move(bool forward);
  void close(bool now);
  void tell();
  // The engine's answer to the oldest find asked: whether that was a new
  // text, whose answer counts the matches, and whether it is the last one
  // asked, the others being of a text the user has since changed.
  struct Answer {
    bool new_text;
    bool last;
  };
  Answer answer();
  static void on_found(WebKitFindController*, guint, gpointer data);
  static void on_not_found(WebKitFindController*, gpointer data);

  WebKitFindController* controller_;  // the view's
  const FindBar::Show& show_;
  std::unique_ptr<FindBar> bar_;
  std::string text_;
  FindMatches matches_;
  // The finds asked of the engine and not answered yet, a new text's as
  // true: they outlast a bar.
  std::deque<bool> finds_;
};

}  // namespace engine
