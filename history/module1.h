#pragma once

#include <sigc++/signal.h>

#include <string>
#include <string_view>

// The text of every address sent with "Ir" during the run. It grows without
// limit, so appending costs the length of the entry, never of the whole text,
// and watchers are told what changed rather than handed a copy.
class HistoryText {
 public:
  // "  " + entry + "  ": each entry framed by two spaces.
  void append_entry(std::string_view entry);
  void clear();
  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }

  // Raised after every append and every clear.
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  std::string text_;
  sigc::signal<void()> changed_;
};

namespace Module1 {
// The one value shared by every window.
inline HistoryText TextoHistorial;
}  // namespace Module1
