// The built program started again and again, as a user starts it, with both
// cores kept busy: each start must show its window and begin loading both
// panes, end when asked, and print no critical or warning on the way. A fault
// of the start that shows one time in many (a thread reading the environment
// while another changes it) shows here.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/spanish.h"
#include "engine/gobject_ptr.h"
#include "engine/rules/address.h"
#include "tests/gtk_test_support.h"
#include "tests/processes.h"

// Last: Xlib's macros (None, Status, ...) clash with names of the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>

namespace {

constexpr int kStarts = 200;
// A start on busy cores, under the sanitizers too, takes a few seconds at most.
constexpr int kStartBound = 30000 * kSlowdown;

// A web proxy on loopback that takes every request and answers none: each
// pane's first request then stays under way, so that a pane begun loading is
// a request seen here, and no pane tries again elsewhere.
class HoldingProxy {
 public:
  HoldingProxy() : service_(engine::adopt(g_socket_service_new())) {
    GError* error = nullptr;
    port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_.get()), nullptr, &error);
    if (error) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    g_signal_connect(service_.get(), "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service_.get());
  }
  ~HoldingProxy() {
    drop();
    g_signal_handlers_disconnect_by_data(service_.get(), this);
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Requests for the start address seen since the last drop().
  int requests_for_start() const { return for_start_; }
  // Lets every request go unanswered, as the program that made them ended.
  void drop() {
    g_cancellable_cancel(reading_.get());
    reading_ = engine::adopt(g_cancellable_new());
    held_.clear();
    for_start_ = 0;
  }

 private:
  struct Held {
    HoldingProxy* proxy;
    engine::GObjectPtr<GSocketConnection> connection;
    char first[256] = {};
  };

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, HoldingProxy* proxy) {
    auto& held = proxy->held_.emplace_back(new Held{proxy, engine::share(connection)});
    g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(connection)), held->first,
                              sizeof held->first - 1, G_PRIORITY_DEFAULT, proxy->reading_.get(), on_read, held.get());
    return TRUE;
  }
  static void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
    gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
    if (n <= 0) return;  // dropped (the data is gone then), or closed by the program
    auto* held = static_cast<Held*>(data);
    if (std::string(held->first, n).find(engine::kStartAddress) != std::string::npos) ++held->proxy->for_start_;
  }

  engine::GObjectPtr<GSocketService> service_;
  engine::GObjectPtr<GCancellable> reading_ = engine::adopt(g_cancellable_new());
  guint16 port_ = 0;
  std::vector<std::unique_ptr<Held>> held_;
  int for_start_ = 0;
};

// Two loops that keep two cores busy while they live.
class BusyCores {
 public:
  BusyCores() {
    for (int core = 0; core < 2; ++core)
      loops_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& loop : loops_) loop.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> loops_;
};

// Whether a window of the program is on this display, mapped, and larger
// than the toolkit's one-pixel helpers. Only one start runs at a time, and
// the program names its windows' class after its application id.
bool window_shown() {
  GdkDisplay* gdk_display = gdk_display_get_default();
  Display* display = gdk_x11_display_get_xdisplay(gdk_display);
  // A window may go between the listing and the look at it.
  gdk_x11_display_error_trap_push(gdk_display);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  bool shown = false;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) count = 0;
  for (unsigned i = 0; i < count && !shown; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        attributes.width <= 1 || attributes.override_redirect)
      continue;
    XClassHint hint{};
    if (XGetClassHint(display, children[i], &hint)) {
      shown = hint.res_class && std::string_view(hint.res_class) == "org.norvex.Explorer";
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  return shown;
}

// What the engine's pages' processes (which have no program name, so GLib
// calls them "process") may say when the program ends while they are still
// starting: the bus they were using, reached through the program, has gone
// with it, whatever call they were making on it then (AddMatch, GetNameOwner,
// releasing their name, asking the accessibility bus for its listeners, ...).
// About one end in a hundred, so soon after the start; the program's own
// messages are named after it.
constexpr std::string_view kPagesProcess = "(process:";

// The words such a message ends with, in English and in the language the
// program gives its processes: GLib's for a bus connection closed under its
// caller, the C library's for a pipe broken.
std::vector<std::string> cut_off_words() {
  std::vector<std::string> words{"The connection is closed", "Broken pipe"};
  const std::string spoken = installed_translated_locale();
  if (locale_t locale = spoken.empty() ? nullptr : newlocale(LC_ALL_MASK, spoken.c_str(), nullptr)) {
    locale_t before = uselocale(locale);
    words.emplace_back(dgettext("glib20", "The connection is closed"));
    words.emplace_back(strerror_l(EPIPE, locale));
    uselocale(before);
    freelocale(locale);
  }
  return words;
}

// Whether a critical or warning is one of those.
bool cut_off_at_the_end(std::string_view line) {
  static const std::vector<std::string> words = cut_off_words();
  // GLib writes "(name:pid): Domain-LEVEL" or, without a domain, "** (name:pid): LEVEL".
  if (!line.starts_with(kPagesProcess) && !line.starts_with("** " + std::string(kPagesProcess))) return false;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  for (const auto& said : words)
    if (line.ends_with(": " + said)) return true;
  // WebKitGTK 2.54's pages read to screen readers themselves: once their
  // accessibility bus has gone, the object their reader was to hold goes too.
  return line.find("g_object_ref: assertion 'G_IS_OBJECT (object)' failed") != std::string_view::npos;
}

// The lines of what was printed that are criticals or warnings, but those.
std::string unexpected_warnings(const std::string& printed) {
  std::string unexpected;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("CRITICAL") == std::string::npos && line.find("WARNING") == std::string::npos) continue;
    if (!cut_off_at_the_end(line)) unexpected += line + "\n";
  }
  return unexpected;
}

TEST(Start, OnlyThePagesProcessesCutOffAtTheEndGoUnreported) {
  struct Case {
    std::string printed;
    bool reported;
  };
  // Each case in every language the pages' processes may speak.
  const std::vector<std::string> words = cut_off_words();
  ASSERT_GE(words.size(), 4u) << "no translated locale installed to read the pages' processes' words in";
  std::vector<Case> cases;
  for (std::size_t language = 0; language < words.size(); language += 2) {
    const std::string& closed = words[language];
    const std::string& broken = words[language + 1];
    const std::vector<Case> in_it = {
        {"(process:2): GLib-GIO-CRITICAL **: 13:35:47.542: Error while sending AddMatch() message: " + closed, false},
        {"(process:2): GLib-GIO-WARNING **: 21:26:06.577: Error releasing name "
         "org.norvex.Explorer.Sandboxed.WebProcess-f19b6041: " +
             closed + "\n\n",
         false},
        {"** (process:2): WARNING **: 21:26:16.771: Failed to get atspi registered event listeners: " + closed, false},
        {"** (process:2): WARNING **: 19:42:38.116: Failed to connect to atspi registry: Error calling "
         "StartServiceByName for org.a11y.atspi.Registry: " +
             closed,
         false},
        {"** (process:2): WARNING **: 14:13:17.618: Error writing credentials to socket: " + broken, false},
        // The program's own, and the pages' processes' for any other cause.
        {"(org.norvex.Explorer:77): GLib-GIO-CRITICAL **: Error while sending AddMatch() message: " + closed, true},
        {"(process:2): GLib-GIO-WARNING **: Error releasing name: " + closed + " (at last)", true},
        {"(process:2): GLib-GIO-WARNING **: Error releasing name: Tiempo de espera agotado", true},
    };
    cases.insert(cases.end(), in_it.begin(), in_it.end());
  }
  // clang-format off
  cases.insert(cases.end(), {
      {"(process:2): GLib-GObject-CRITICAL **: 19:42:39.316: g_object_ref: assertion 'G_IS_OBJECT (object)' failed",
       false},
      {"(org.norvex.Explorer:77): GLib-GObject-CRITICAL **: g_object_ref: assertion 'G_IS_OBJECT (object)' failed",
       true},
      {"(process:2): Gtk-CRITICAL **: gtk_widget_get_parent: assertion 'GTK_IS_WIDGET (widget)' failed", true},
      {"(org.norvex.Explorer:77): Gtk-WARNING **: 10:00:00.000: Theme parser error", true},
      {"SpiRegistry daemon is running with well-known name", false},
  });
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(!unexpected_warnings(c.printed).empty(), c.reported) << c.printed;
}

TEST(Start, TheProgramStartsEveryTime) {
  HoldingProxy proxy;
  gchar** environment = g_get_environ();
  // Every pane's request goes to the proxy, whatever the start address.
  for (const char* variable : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
    environment = g_environ_setenv(environment, variable, proxy.address().c_str(), TRUE);
  for (const char* variable : {"no_proxy", "NO_PROXY", "GIO_USE_PROXY_RESOLVER"})
    environment = g_environ_unsetenv(environment, variable);
  BusyCores busy;
  int failed = 0;
  for (int n = 1; n <= kStarts && failed < 3; ++n) {
    // The window of the start before has gone with its program.
    run_main_loop_until([] { return !window_shown(); }, kStartBound);
    ASSERT_FALSE(window_shown()) << "start " << n << ": the window of the start before is still there";
    ProgramRun start;
    ASSERT_TRUE(start.start({NORVEX_PROGRAM}, environment));
    run_main_loop_until(
        [&] {
          start.read();
          return start.ended || (proxy.requests_for_start() >= 2 && window_shown());
        },
        kStartBound);
    const bool ended_by_itself = start.ended;
    const int requests = proxy.requests_for_start();
    const bool shown = !start.ended && window_shown();
    const bool came_up = !ended_by_itself && requests >= 2 && shown;
    start.end(kStartBound);
    ASSERT_TRUE(start.ended) << "start " << n << ": it did not end, even killed";
    proxy.drop();
    const std::string end = WIFSIGNALED(start.status) ? std::string("by signal ") + strsignal(WTERMSIG(start.status))
                                                      : "with status " + std::to_string(WEXITSTATUS(start.status));
    std::string fault;
    if (!came_up)
      fault = ended_by_itself ? "it ended " + end + " before its window and both panes' requests"
                              : "within the bound, " + std::to_string(requests) + " requests of the panes and " +
                                    (shown ? "its" : "no") + " window";
    else if (!WIFEXITED(start.status) || WEXITSTATUS(start.status) != 0)
      fault = "it ended " + end;
    else if (auto said = unexpected_warnings(start.out + start.err); !said.empty())
      fault = "it printed a critical or a warning:\n" + said;
    if (!fault.empty()) {
      ++failed;
      ADD_FAILURE() << "start " << n << ": " << fault << "\n" << start.out << start.err;
    }
  }
  g_strfreev(environment);
}

}  // namespace
