// Runs GoogleTest inside an initialised GTK, failing the running test on any
// GLib or GTK warning or critical that it did not expect.
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/download_panel.h"
#include "app/find_bar.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "app/start_environment.h"
#include "controls/renderer.h"
#include "controls/style.h"
#include "tests/gl_driver.h"
#include "tests/gtk_test_support.h"

// Last: X's own headers define names that the C++ bindings use.
#include <gdk/x11/gdkx.h>

namespace {

std::vector<std::string>& expected_patterns() {
  static std::vector<std::string> patterns;
  return patterns;
}

GLogWriterOutput fail_on_warnings(GLogLevelFlags level, const GLogField* fields, gsize n_fields, gpointer) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    std::string message;
    std::string domain;
    for (gsize i = 0; i < n_fields; ++i) {
      if (std::string_view(fields[i].key) == "MESSAGE") message = static_cast<const char*>(fields[i].value);
      if (std::string_view(fields[i].key) == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
    }
    bool expected = false;
    for (const auto& pattern : expected_patterns()) expected |= message.find(pattern) != std::string::npos;
    if (!expected) ADD_FAILURE() << "unexpected log message [" << domain << "]: " << message;
  }
  return g_log_writer_default(level, fields, n_fields, nullptr);
}

}  // namespace

ExpectedLogMessage::ExpectedLogMessage(std::string pattern) { expected_patterns().push_back(std::move(pattern)); }
ExpectedLogMessage::~ExpectedLogMessage() { expected_patterns().pop_back(); }

void run_main_loop_until(const std::function<bool()>& done, int timeout_ms) {
  gint64 deadline = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  while (!done() && g_get_monotonic_time() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

Gtk::Widget& child_named(Gtk::Widget& parent, const std::string& name) {
  for (auto* child = parent.get_first_child(); child; child = child->get_next_sibling())
    if (child->get_name().raw() == name) return *child;
  throw std::runtime_error("no control " + name);
}

std::set<std::string> files_in(const std::string& folder) {
  std::set<std::string> names;
  if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
    while (const char* name = g_dir_read_name(dir)) names.insert(name);
    g_dir_close(dir);
  }
  return names;
}

void run_main_loop_for(int ms) {
  run_main_loop_until([] { return false; }, ms);
}

bool nothing_happens_for(int ms, const std::function<bool()>& sign) {
  run_main_loop_until(sign, ms);
  return !sign();
}

bool wait_for_frame(Gtk::Widget& widget, int timeout_ms) {
  run_main_loop_until([&] { return gtk_widget_get_frame_clock(widget.gobj()) != nullptr; }, timeout_ms);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  if (!clock) return false;
  // A frame already under way when called may have laid out the window before the change.
  struct Seen {
    gint64 after;
    bool painted = false;
  } seen{gdk_frame_clock_get_frame_counter(clock)};
  const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* clock, Seen* seen) {
                                            seen->painted |= gdk_frame_clock_get_frame_counter(clock) > seen->after;
                                          }),
                                          &seen);
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
  run_main_loop_until([&] { return seen.painted; }, timeout_ms);
  g_signal_handler_disconnect(clock, handler);
  return seen.painted;
}

void drain_events() {
  gdk_display_sync(gdk_display_get_default());
  // Bounded: a page's engine may always have something more to do.
  for (int i = 0; i < 10000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void wait_until_gone(Gtk::Window& window) {
  auto shown = [&] {
    for (auto* toplevel : Gtk::Window::list_toplevels())
      if (toplevel == &window) return true;
    return false;
  };
  run_main_loop_until([&] { return !shown(); });
  EXPECT_FALSE(shown()) << "the window was never destroyed";
}

void click(Gtk::Button& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }

void press_enter(Gtk::Editable& box) { g_signal_emit_by_name(gtk_editable_get_delegate(box.gobj()), "activate"); }

std::string xdotool(const std::vector<std::string>& args, int timeout_ms) {
  std::vector<const char*> argv{"xdotool"};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  if (!process) {
    ADD_FAILURE() << "xdotool: " << error->message;
    g_error_free(error);
    return {};
  }
  struct Output {
    bool done = false;
    std::string text;
  };
  auto output = std::make_shared<Output>();
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* process, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Output>> output(static_cast<std::shared_ptr<Output>*>(data));
        char* out = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(process), result, &out, nullptr, nullptr) && out)
          (*output)->text = out;
        g_free(out);
        (*output)->done = true;
      },
      new std::shared_ptr<Output>(output));
  run_main_loop_until([&] { return output->done; }, timeout_ms);
  EXPECT_TRUE(output->done) << "xdotool did not end";
  g_object_unref(process);
  return output->text;
}

Gtk::Widget* press_tab(Gtk::Window& window) {
  auto* before = window.get_focus();
  xdotool({"key", "Tab"});
  run_main_loop_until([&] { return window.get_focus() != before; });
  return window.get_focus();
}

std::string window_named(const std::string& caption) {
  auto found = xdotool({"search", "--sync", "--name", "^" + caption + "$"});
  return found.substr(0, found.find('\n'));
}

ShownText shown_text(Gtk::Entry& box) {
  GtkWidget* text = gtk_widget_get_first_child(GTK_WIDGET(box.gobj()));
  while (text && !GTK_IS_TEXT(text)) text = gtk_widget_get_next_sibling(text);
  return {text ? gtk_widget_get_width(text) : 0, text};
}

int ShownText::x_of(int byte) const {
  auto* widget = static_cast<GtkWidget*>(text);
  int scrolled = 0;
  g_object_get(widget, "scroll-offset", &scrolled, nullptr);
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, gtk_editable_get_text(GTK_EDITABLE(widget)));
  PangoRectangle at;
  pango_layout_index_to_pos(layout, byte, &at);
  g_object_unref(layout);
  return at.x / PANGO_SCALE - scrolled;
}

PointOnScreen middle_on_screen(Gtk::Widget& widget) {
  // Where its surface lies on the screen once the display has carried out
  // all the toolkit asked: a menu just shown may still be on its way to its place.
  gdk_display_sync(gtk_widget_get_display(widget.gobj()));
  // The surface the widget is drawn on: its window's, or a menu's of its own.
  GtkNative* native = gtk_widget_get_native(widget.gobj());
  if (!native) return {};
  auto* surface = gtk_native_get_surface(native);
  EXPECT_TRUE(GDK_IS_X11_SURFACE(surface)) << "xdotool needs an X display";
  if (!GDK_IS_X11_SURFACE(surface)) return {};
  graphene_point_t centre{float(widget.get_width()) / 2, float(widget.get_height()) / 2}, in_native;
  if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &centre, &in_native)) return {};
  double surface_x, surface_y;
  gtk_native_get_surface_transform(native, &surface_x, &surface_y);
  // xdotool counts the screen's pixels, the scale factor to a window's one.
  const int scale = gdk_surface_get_scale_factor(surface);
  // By its own number: windows of earlier tests may share its caption.
  return {std::to_string(gdk_x11_surface_get_xid(surface)), int((in_native.x + surface_x) * scale),
          int((in_native.y + surface_y) * scale)};
}

void click_with_pointer(Gtk::Widget& widget) {
  // Where the widget is drawn, once laid out.
  ASSERT_TRUE(wait_for_frame(widget));
  auto point = middle_on_screen(widget);
  ASSERT_FALSE(point.window.empty()) << "the widget is on no window";
  GtkNative* native = gtk_widget_get_native(widget.gobj());
  const std::string& id = point.window;
  // The click has landed once its release reaches the surface.
  bool released = false;
  GtkEventController* watch = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(watch, GTK_PHASE_CAPTURE);
  g_signal_connect_swapped(watch, "event", G_CALLBACK(+[](bool* released, GdkEvent* event) {
                             *released |= gdk_event_get_event_type(event) == GDK_BUTTON_RELEASE;
                             return FALSE;
                           }),
                           &released);
  // Held: a menu may be taken apart once its entry is chosen.
  g_object_ref(native);
  gtk_widget_add_controller(GTK_WIDGET(native), watch);
  std::vector<std::string> args;
  // Without a window manager the keyboard goes to the window last given it;
  // a menu's surface takes the pointer's click as it is. A window already in
  // front stays there, as it does under a user's click.
  if (GTK_IS_WINDOW(native) && !gtk_window_is_active(GTK_WINDOW(native))) args = {"windowfocus", "--sync", id};
  for (const auto& arg :
       {std::string("mousemove"), std::string("--window"), id, std::to_string(point.x), std::to_string(point.y)})
    args.push_back(arg);
  xdotool(args);
  // The click once the toolkit has seen the pointer over the widget, as a
  // user's hand gets there first: a menu takes a click only on the entry
  // the pointer has entered.
  auto under_pointer = [&] {
    return (widget.get_state_flags() & Gtk::StateFlags::PRELIGHT) == Gtk::StateFlags::PRELIGHT;
  };
  run_main_loop_until(under_pointer);
  EXPECT_TRUE(under_pointer()) << "the pointer never came over the widget";
  xdotool({"click", "1"});
  run_main_loop_until([&] { return released; });
  EXPECT_TRUE(released) << "the click did not reach the window";
  gtk_widget_remove_controller(GTK_WIDGET(native), watch);
  g_object_unref(native);
}

namespace {

// The first widget of the type among the widget and what it holds, on a layer's page.
template <class Shown>
Shown* shown_in(Gtk::Widget& widget) {
  if (auto* shown = dynamic_cast<Shown*>(&widget); shown && shown->get_parent()) return shown;
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
    if (auto* shown = shown_in<Shown>(*child)) return shown;
  return nullptr;
}

template <class Shown>
Shown* shown_on_screen() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible())
      if (auto* shown = shown_in<Shown>(*window)) return shown;
  return nullptr;
}

}  // namespace

DownloadPanel* shown_download_panel() { return shown_on_screen<DownloadPanel>(); }

LoginPanel* shown_login_panel() { return shown_on_screen<LoginPanel>(); }

MessagePanel* shown_message_panel() { return shown_on_screen<MessagePanel>(); }
FindBar* find_bar_over(Gtk::Widget& page) { return shown_in<FindBar>(page); }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The tests keep the engine's data in a folder of their own.
  char* made = g_dir_make_tmp("norvex-tests-XXXXXX", nullptr);
  std::string home = made;
  g_free(made);
  g_mkdir_with_parents((home + "/config").c_str(), 0700);
  g_file_set_contents((home + "/config/user-dirs.dirs").c_str(),
                      ("XDG_DOWNLOAD_DIR=\"" + home + "/downloads\"\n").c_str(), -1, nullptr);
  // The windows speak and draw as the program's do.
  set_environment_once({{"XDG_DATA_HOME", home + "/data"},
                        {"XDG_CACHE_HOME", home + "/cache"},
                        {"XDG_CONFIG_HOME", home + "/config"},
                        {"GSETTINGS_BACKEND", "memory"}});
  g_log_set_writer_func(fail_on_warnings, nullptr, nullptr);
  keep_gl_driver_loaded();
  gtk_init();
  Gtk::init_gtkmm_internals();
  choose_renderer();
  install_style();
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
