#include "engine/page_messages.h"

#include <glibmm/main.h>

#include <utility>

#include "engine/rules/address.h"
#include "engine/shown_question.h"
#include "engine/web_process/frame_messages.h"

namespace engine {
namespace {

PageMessage::Kind kind_of(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: return PageMessage::Kind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return PageMessage::Kind::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: return PageMessage::Kind::LeavePage;
    default: return PageMessage::Kind::Alert;
  }
}

// The host a page's message comes from, as the user knows it.
std::string site_of(const char* uri) {
  std::string site = host_of_address(uri);
  return site.empty() ? "Esta página" : site;
}

// Who a message comes from when a frame of another origin than the page's
// asks: its host, and its port unless it is the usual one, since another
// port of the same host is another site.
std::string frame_site_of(const std::string& origin) {
  std::string site = site_of_address(origin.c_str());
  return site.empty() ? "Una página insertada" : "Una página insertada en " + site;
}

void answer(WebKitScriptDialog* dialog, bool accepted, const std::string& text) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      if (accepted) webkit_script_dialog_prompt_set_text(dialog, text.c_str());
      break;
    default: break;
  }
}

}  // namespace

PageMessages::PageMessages(WebKitWebView* view, const PageMessage::Show& show, std::function<void()> held)
    : view_(view), show_(show), held_(std::move(held)) {
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&PageMessages::on_script_dialog), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(&PageMessages::on_user_message), this);
}

PageMessages::~PageMessages() {
  answer_as_leaving(true);
  start_afresh();
  g_signal_handlers_disconnect_by_data(view_, this);
}

// A new page may show its messages again.
void PageMessages::start_afresh() {
  shown_on_page_ = 0;
  silenced_ = false;
  frame_asking_.reset();
  if (leaving_) g_cancellable_cancel(leaving_.get());
  leaving_.reset();
  telling_.disconnect();
}

// Asks the page's process what only its main loop answers, and what the page
// cannot see: whether it could copy. A script that holds the process keeps
// its main loop from ever answering.
void PageMessages::watch_process() {
  if (leaving_) return;
  told_ = false;
  leaving_ = adopt(g_cancellable_new());
  webkit_web_view_can_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY, leaving_.get(),
                                              &PageMessages::on_process_answered, this);
}

void PageMessages::on_process_answered(GObject* view, GAsyncResult* result, gpointer data) {
  // Cancelled: the page, or the parts, may have gone.
  bool cancelled = g_cancellable_is_cancelled(g_task_get_cancellable(G_TASK(result)));
  webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (!cancelled) static_cast<PageMessages*>(data)->leaving_.reset();
}

gboolean PageMessages::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<PageMessages*>(data);
  bool leave_question = webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  if (self->leaving_ && !leave_question) {
    answer(dialog, false, "");
    // Not from inside the engine's signal: what the pane does next may end the process.
    if (!std::exchange(self->told_, true))
      self->telling_ = Glib::signal_timeout().connect(
          [self] {
            self->held_();
            return false;
          },
          0);
    return TRUE;
  }
  if (self->silenced_ || !self->show_) {
    answer(dialog, leave_question, "");
    return TRUE;
  }
  self->answer_as_leaving(false);
  self->pending_.reset(webkit_script_dialog_ref(dialog));
  const char* default_text = webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_PROMPT
                                 ? webkit_script_dialog_prompt_get_default_text(dialog)
                                 : "";
  self->shown_ = self->show_(
      kind_of(dialog),
      self->frame_asking_ ? frame_site_of(self->frame_asking_->origin) : site_of(webkit_web_view_get_uri(self->view_)),
      webkit_script_dialog_get_message(dialog), default_text ? default_text : "", ++self->shown_on_page_ > 1,
      [self](const PageMessage::Answer& given) {
        self->silenced_ |= given.silence;
        self->finish(given.accepted, given.text, false);
      });
  return TRUE;
}

// A frame of another origin than the page's is about to ask, or has had its
// answer (engine/web_process/frame_messages.h). Only its own answer ends it:
// one from a page that has since gone leaves the next alone.
gboolean PageMessages::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* self = static_cast<PageMessages*>(data);
  const char* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (g_strcmp0(name, frame_messages::kAsking) == 0 && parameters &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(st)"))) {
    const char* origin = nullptr;
    guint64 token = 0;
    g_variant_get(parameters, "(&st)", &origin, &token);
    self->frame_asking_ = FrameAsking{origin, token};
    return TRUE;
  }
  if (g_strcmp0(name, frame_messages::kAnswered) == 0 && parameters &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(t)"))) {
    guint64 token = 0;
    g_variant_get(parameters, "(t)", &token);
    if (self->frame_asking_ && self->frame_asking_->token == token) self->frame_asking_.reset();
    return TRUE;
  }
  return FALSE;
}

// Gives the page its answer and takes the message off the screen; it goes
// once its own signal has returned, unless the pane goes now.
void PageMessages::finish(bool accepted, const std::string& text, bool now) {
  if (auto dialog = std::move(pending_)) {
    answer(dialog.get(), accepted, text);
    webkit_script_dialog_close(dialog.get());
  }
  discard(std::move(shown_), now);
}

void PageMessages::answer_as_leaving(bool now) {
  bool leave =
      pending_ && webkit_script_dialog_get_dialog_type(pending_.get()) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  finish(leave, "", now);
}

void PageMessages::leave(bool now) {
  answer_as_leaving(now);
  if (!now) watch_process();
}

// No, to a question on leaving too: the pane stays.
void PageMessages::stop() {
  bool asking = pending_ || silenced_;
  finish(false, "", false);
  if (asking) watch_process();
}

}  // namespace engine
