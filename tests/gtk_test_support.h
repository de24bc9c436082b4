#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NORVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVEX_ASAN 1
#endif
#endif

// How many times slower the sanitizers make the program. A bound on how soon
// the window answers is there to catch a window that stops answering, not a
// slow one: it is scaled by this.
#ifdef NORVEX_ASAN
inline constexpr int kSlowdown = 3;
#else
inline constexpr int kSlowdown = 1;
#endif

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
// That something does not happen: iterates the main loop for the whole
// bound while watching for its sign, and gives false the moment it shows.
bool nothing_happens_for(int ms, const std::function<bool()>& sign);

namespace Gtk {
class Button;
class Editable;
class Entry;
class Widget;
class Window;
}  // namespace Gtk
// Waits until the widget's window has painted a frame begun after the call, so
// that what was changed before it is laid out and drawn; false on the timeout.
bool wait_for_frame(Gtk::Widget& widget, int timeout_ms = 10000);
// Handles what the display has sent in answer to all asked of it so far, as a
// window taken off the screen leaves its last events.
void drain_events();
// Waits until the window is destroyed, as a dialog discarded on closing is
// once the main loop has gone idle.
void wait_until_gone(Gtk::Window& window);
// A mouse click on the button, delivered at once.
void click(Gtk::Button& button);
// The Enter key in a text box.
void press_enter(Gtk::Editable& box);
// The control of that name among the widget's children; throws when there is none.
Gtk::Widget& child_named(Gtk::Widget& parent, const std::string& name);

// The names of the files in a folder; none when it cannot be read.
std::set<std::string> files_in(const std::string& folder);

// Runs xdotool while the main loop goes on, so that the windows can answer
// it; gives its output.
std::string xdotool(const std::vector<std::string>& args, int timeout_ms = 20000);
// A real press of Tab in the window, read once the keyboard has moved: a
// frame drawn meanwhile may come before the key is taken. The focus then.
Gtk::Widget* press_tab(Gtk::Window& window);
// The X window whose caption is exactly this; empty when there is none.
std::string window_named(const std::string& caption);
// A click of the pointer in the middle of the widget, through X, as a user
// makes it; its window then has the keyboard.
void click_with_pointer(Gtk::Widget& widget);
// The middle of the widget as xdotool names it: its surface's X window, and
// the point in that window's pixels. The widget must have been drawn.
struct PointOnScreen {
  std::string window;
  int x = 0, y = 0;
};
PointOnScreen middle_on_screen(Gtk::Widget& widget);

// What an entry shows of its text: the width of its text area, and where in
// it, from its left edge, a byte of the text is drawn (negative: scrolled out
// of sight to the left).
struct ShownText {
  int width;
  int x_of(int byte) const;
  bool in_sight(int byte) const { return x_of(byte) >= 0 && x_of(byte) <= width; }
  void* text;  // the entry's GtkText
};
ShownText shown_text(Gtk::Entry& box);

class DownloadPanel;
// The download panel over a page on screen, if any.
DownloadPanel* shown_download_panel();

class LoginPanel;
// The login question over a page on screen, if any.
LoginPanel* shown_login_panel();

class MessagePanel;
// A page's message over a page on screen, if any.
MessagePanel* shown_message_panel();

class FindBar;
// The find bar over a pane's page (its layer), if any.
FindBar* find_bar_over(Gtk::Widget& page);

// Waits, bounded, until the question's acting button answers: it does not
// for a moment after the question comes before the user.
template <class Question>
bool wait_until_ready(Question& question) {
  run_main_loop_until([&] { return question.ready(); }, 10000);
  return question.ready();
}
