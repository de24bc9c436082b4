#include "engine/rules/find_matches.h"

namespace engine {

void FindMatches::searching() { *this = FindMatches(); }

void FindMatches::counted(std::uint64_t count) {
  counted_ = true;
  more_ = count > kMost;
  count_ = more_ ? kMost : unsigned(count);
  if (current_ > count_) current_ = count_;
  if (count_ && !current_ && found_) current_ = 1;
}

void FindMatches::found() {
  answered_ = true;
  found_ = true;
  if (!current_) current_ = 1;
}

void FindMatches::not_found() {
  answered_ = true;
  found_ = false;
  current_ = 0;
}

// Past the most counted the engine goes on without a number the pane knows:
// the count stays where it is.
void FindMatches::next() {
  if (state() != State::At) return;
  if (current_ < count_)
    ++current_;
  else if (!more_)
    current_ = 1;
}

void FindMatches::previous() {
  if (state() != State::At) return;
  if (current_ > 1)
    --current_;
  else if (!more_)
    current_ = count_;
}

FindMatches::State FindMatches::state() const {
  if (answered_ && !found_) return State::None;
  if (counted_ && answered_ && count_ == 0) return State::None;
  if (counted_ && answered_) return State::At;
  return State::Unknown;
}

}  // namespace engine
