#include "engine/pane_find.h"

#include "engine/shown_question.h"

namespace engine {
namespace {
constexpr guint32 kOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
}  // namespace

PaneFind::PaneFind(WebKitWebView* view, const FindBar::Show& show)
    : controller_(webkit_web_view_get_find_controller(view)), show_(show) {
  g_signal_connect(controller_, "found-text", G_CALLBACK(&PaneFind::on_found), this);
  g_signal_connect(controller_, "failed-to-find-text", G_CALLBACK(&PaneFind::on_not_found), this);
}

PaneFind::~PaneFind() {
  close(true);
  g_signal_handlers_disconnect_by_data(controller_, this);
}

void PaneFind::open() {
  if (bar_) return bar_->again();
  if (!show_) return;
  text_.clear();
  matches_.searching();
  bar_ = show_({[this](const std::string& text) { find(text); }, [this] { move(true); }, [this] { move(false); },
                [this] { close(false); }});
}

// Leaving shows no other page yet: a load the user stops leaves the page
// where it was. Only the pane going takes the bar with it now.
void PaneFind::leave(bool now) {
  if (now) close(true);
}

void PaneFind::find(const std::string& text) {
  if (!bar_ || text == text_) return;
  text_ = text;
  matches_.searching();
  if (text.empty()) {
    webkit_find_controller_search_finish(controller_);
  } else {
    // The engine's answer counts the matches it highlights. Counting them
    // apart would take the highlighting off again: on WebKitGTK 2.54 even
    // when asked before the find.
    finds_.push_back(true);
    webkit_find_controller_search(controller_, text.c_str(), kOptions, FindMatches::kMost);
  }
  tell();
}

void PaneFind::move(bool forward) {
  if (!bar_ || matches_.state() != FindMatches::State::At) return;
  finds_.push_back(false);
  if (forward) {
    matches_.next();
    webkit_find_controller_search_next(controller_);
  } else {
    matches_.previous();
    webkit_find_controller_search_previous(controller_);
  }
  tell();
}

// The highlighting goes with the bar.
void PaneFind::close(bool now) {
  if (!bar_) return;
  webkit_find_controller_search_finish(controller_);
  text_.clear();
  discard(std::move(bar_), now);
}

void PaneFind::tell() {
  if (bar_) bar_->matches(matches_);
}

PaneFind::Answer PaneFind::answer() {
  if (finds_.empty()) return {false, false};
  bool new_text = finds_.front();
  finds_.pop_front();
  return {new_text, finds_.empty() && bar_ && !text_.empty()};
}

void PaneFind::on_found(WebKitFindController*, guint count, gpointer data) {
  auto* self = static_cast<PaneFind*>(data);
  auto answer = self->answer();
  if (!answer.last) return;
  if (answer.new_text) self->matches_.counted(count);
  self->matches_.found();
  self->tell();
}

void PaneFind::on_not_found(WebKitFindController*, gpointer data) {
  auto* self = static_cast<PaneFind*>(data);
  if (!self->answer().last) return;
  self->matches_.not_found();
  self->tell();
}

}  // namespace engine
