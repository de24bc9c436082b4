#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// While it lives, log messages containing the pattern do not fail the test.
class ExpectedLogMessage {
 public:
  explicit ExpectedLogMessage(std::string pattern);
  ~ExpectedLogMessage();
  ExpectedLogMessage(const ExpectedLogMessage&) = delete;
  ExpectedLogMessage& operator=(const ExpectedLogMessage&) = delete;
};

// Iterates the GTK main loop until done() or the timeout.
void run_main_loop_until(const std::function<bool()>& done, int timeout_ms = 10000);
void run_main_loop_for(int ms);

namespace Gtk {
class Button;
class Entry;
class Widget;
}  // namespace Gtk
// A mouse click on the button, delivered at once.
void click(Gtk::Button& button);
// The Enter key in a text box.
void press_enter(Gtk::Entry& entry);

// The widget as its window's renderer draws it, one 0xRRGGBB value per pixel.
class Rendering {
 public:
  explicit Rendering(Gtk::Widget& widget);
  // Premultiplied ARGB in native order; the background is opaque, so it is plain RGB.
  std::uint32_t at(int x, int y) const { return pixels_.at(size_t(y) * width_ + x) & 0xFFFFFF; }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
};
