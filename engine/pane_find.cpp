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
  g_signal_connect(controller_, "counted-matches", G_CALLBACK(&PaneFind::on_counted), this);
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
    ++finds_;
    ++counts_;
    // Counting first: the engine takes the highlighting off as it counts.
    webkit_find_controller_count_matches(controller_, text.c_str(), kOptions, FindMatches::kMost);
    webkit_find_controller_search(controller_, text.c_str(), kOptions, FindMatches::kMost);
  }
  tell();
}

void PaneFind::move(bool forward) {
  if (!bar_ || matches_.state() != FindMatches::State::At) return;
  ++finds_;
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

void PaneFind::on_found(WebKitFindController*, guint, gpointer data) {
  auto* self = static_cast<PaneFind*>(data);
  if (!last(self->finds_) || !self->bar_ || self->text_.empty()) return;
  self->matches_.found();
  self->tell();
}

void PaneFind::on_not_found(WebKitFindController*, gpointer data) {
  auto* self = static_cast<PaneFind*>(data);
  if (!last(self->finds_) || !self->bar_ || self->text_.empty()) return;
  self->matches_.not_found();
  self->tell();
}

void PaneFind::on_counted(WebKitFindController*, guint count, gpointer data) {
  auto* self = static_cast<PaneFind*>(data);
  if (!last(self->counts_) || !self->bar_ || self->text_.empty()) return;
  self->matches_.counted(count);
  self->tell();
}

}  // namespace engine
