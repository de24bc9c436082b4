#pragma once

#include <glib.h>

#include <string>
#include <vector>

// Debian's screen reader, run on the test's display and session bus against
// this process's windows. What it says is taken from the file where it
// writes every utterance.
class ScreenReader {
 public:
  ScreenReader();
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Whether it started and announced itself.
  bool running() const { return running_; }
  // Why it did not, in one line that names what is missing.
  const std::string& problem() const { return problem_; }

  // Presses the keys with xdotool ("Tab", "shift+Tab", "Right"), then gives
  // what the reader said until it fell silent.
  std::vector<std::string> after_keys(const std::string& keys);
  // What it said since it was last asked, once silent.
  std::vector<std::string> heard();

  // The word it says after a name for the role whose AT-SPI constant is
  // given ("PUSH_BUTTON", "TEXT"): the running reader's own, which changed
  // between its releases ("push button" became "button"). Throws
  // std::runtime_error when it cannot tell.
  static std::string says(const std::string& atspi_constant);
  // Whether the running reader says this word for some role.
  static bool says_for_a_role(const std::string& word);

 private:
  std::vector<std::string> read_new();
  // The last line it wrote on its output, which says why it ended.
  std::string last_words() const;

  std::string folder_;
  std::string speech_file_;
  std::string output_file_;
  std::string problem_;
  GPid pid_ = 0;
  bool running_ = false;
  bool ended_ = false;
  size_t read_ = 0;
};
