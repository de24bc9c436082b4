#pragma once

#include <sigc++/connection.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/browser.h"
#include "engine/gobject_ptr.h"
#include "engine/page_part.h"

namespace engine {

// A pane's page's alerts, confirms, prompts and questions on leaving it,
// shown by whoever the window side set. Each new page may show its messages;
// from its second one on, the user may stop it, and then it gets every answer
// at once (no, or leave) until the pane shows another page. A frame of
// another origin than the page's is named as the one asking.
//
// Leaving the page, or stopping it, answers its message. A page that asks
// again before its process has answered the pane, unless to ask whether the
// user would leave, is running a script that never lets go of its process:
// that process takes nothing the pane asks of it, however many messages are
// answered. Such a message is answered at once, unseen, and `held` is
// called, once for each leaving, after the message's own signal.
class PageMessages final : public PagePart {
 public:
  PageMessages(WebKitWebView* view, const PageMessage::Show& show, std::function<void()> held);
  ~PageMessages() override;
  PageMessages(const PageMessages&) = delete;
  PageMessages& operator=(const PageMessages&) = delete;

  // The user stopped the page's messages.
  bool silenced() const { return silenced_; }

  // Leaving the page, or going (now), answers its message as leaving does.
  void leave(bool now) override;
  // Stopping the page answers its message with no; a page that was asking,
  // or was silenced, is watched as on leaving for holding its process.
  void stop();
  void page_shown(const std::string&) override { start_afresh(); }
  void process_ended() override { start_afresh(); }

 private:
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data);
  void finish(bool accepted, const std::string& text, bool now);
  void answer_as_leaving(bool now);
  void start_afresh();
  void watch_process();
  static void on_process_answered(GObject* view, GAsyncResult* result, gpointer data);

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
  std::function<void()> held_;
  GObjectPtr<GCancellable> leaving_;  // the question to the page's process since the pane left it, until answered
  bool told_ = false;                 // that the page holds its process, since the pane left it
  sigc::connection telling_;
};

}  // namespace engine
