#pragma once

#include <cstdint>

namespace engine {

// The matches of a find in a page as the pane follows them. The engine
// highlights and counts them, and moves from one to the next, but never says
// which of them is the current one: the pane counts its own moves. A new
// text starts at the first match, and the moves wrap around at the ends, as
// the engine's do.
class FindMatches {
 public:
  // The most matches the engine counts and highlights: past that a page of
  // the same word over and over keeps its process busy for seconds.
  static constexpr unsigned kMost = 1000;

  enum class State {
    Unknown,  // nothing looked for, or the engine has not answered yet
    None,     // the text is not in the page
    At,       // current() of count() matches
  };

  // A new text is looked for.
  void searching();
  // The engine's answers: the matches counted (more than kMost: any larger
  // number), and whether it found one.
  void counted(std::uint64_t count);
  void found();
  void not_found();
  // The user goes to the next or the previous match.
  void next();
  void previous();

  State state() const;
  unsigned current() const { return current_; }
  unsigned count() const { return count_; }
  // More matches than the engine counts: count() is kMost.
  bool more() const { return more_; }

 private:
  bool counted_ = false;
  bool answered_ = false;
  bool found_ = false;
  unsigned count_ = 0;
  bool more_ = false;
  unsigned current_ = 0;
};

}  // namespace engine
