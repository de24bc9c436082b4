#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/browser.h"
#include "engine/page_part.h"

namespace engine {

// A pane's page's alerts, confirms, prompts and questions on leaving it,
// shown by whoever the window side set. Each new page may show its messages;
// from its second one on, the user may stop it, and then it gets every answer
// at once (no, or leave) until the pane shows another page. A frame of
// another origin than the page's is named as the one asking.
class PageMessages final : public PagePart {
 public:
  PageMessages(WebKitWebView* view, const PageMessage::Show& show);
  ~PageMessages() override;
  PageMessages(const PageMessages&) = delete;
  PageMessages& operator=(const PageMessages&) = delete;

  // The user stopped the page's messages.
  bool silenced() const { return silenced_; }

  // Leaving the page, or going (now), answers its message as leaving does.
  void leave(bool now) override;
  void page_shown(const std::string&) override { start_afresh(); }
  void process_ended() override { start_afresh(); }

 private:
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data);
  void finish(bool accepted, const std::string& text, bool now);
  void start_afresh();

  struct Unref {
    void operator()(WebKitScriptDialog* dialog) const { webkit_script_dialog_unref(dialog); }
  };
  struct FrameAsking {
    std::string origin;
    guint64 token;
  };

  WebKitWebView* view_;
  const PageMessage::Show& show_;
  std::unique_ptr<WebKitScriptDialog, Unref> pending_;
  std::unique_ptr<PageMessage> shown_;
  int shown_on_page_ = 0;
  std::optional<FrameAsking> frame_asking_;  // between a frame's two messages
  bool silenced_ = false;
};

}  // namespace engine
