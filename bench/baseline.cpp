// The floor for our engine: one GTK window holding two web views side by
// side, loading the same pages as the program, and nothing else. It uses
// only the toolkit's and the engine's own interfaces.
#include <epoxy/gl.h>

#include "bench/scenario.h"

namespace {

// The size of our main window, so both put the same number of pixels on screen.
constexpr int kWidth = 1014;
constexpr int kHeight = 802;

class Baseline final : public bench::Subject {
 public:
  Baseline(const std::string& first, const std::string& second) {
    window_ = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window_), kWidth, kHeight);
    auto* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_set_homogeneous(GTK_BOX(box), TRUE);
    for (auto*& view : views_) {
      view = WEBKIT_WEB_VIEW(webkit_web_view_new());
      gtk_widget_set_hexpand(GTK_WIDGET(view), TRUE);
      gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
      gtk_box_append(GTK_BOX(box), GTK_WIDGET(view));
    }
    gtk_window_set_child(GTK_WINDOW(window_), box);
    webkit_web_view_load_uri(views_[0], first.c_str());
    webkit_web_view_load_uri(views_[1], second.c_str());
    gtk_window_present(GTK_WINDOW(window_));
  }

  GtkWidget* window() override { return window_; }
  WebKitWebView* view(int pane) override { return views_[pane - 1]; }

  void go(int pane, const std::string& url, std::function<void()> reached) override {
    reached_ = std::move(reached);
    handler_ = g_signal_connect(view(pane), "load-changed", G_CALLBACK(&Baseline::on_load_changed), this);
    webkit_web_view_load_uri(view(pane), url.c_str());
  }

  // Side by side, or pane 1 alone over the whole width.
  void split(bool both) override { gtk_widget_set_visible(GTK_WIDGET(views_[1]), both); }

  void quit() override {
    gtk_window_destroy(GTK_WINDOW(window_));
    running = false;
  }

  bool running = true;

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<Baseline*>(data);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    g_signal_handler_disconnect(view, self->handler_);
    auto reached = std::move(self->reached_);
    reached();
  }

  GtkWidget* window_;
  WebKitWebView* views_[2];
  std::function<void()> reached_;
  gulong handler_ = 0;
};

// Versions and the GL renderer the toolkit would draw with, for the results.
void describe() {
  bench::report_text("gtk", std::to_string(gtk_get_major_version()) + "." + std::to_string(gtk_get_minor_version()) +
                                "." + std::to_string(gtk_get_micro_version()));
  bench::report_text("webkit", std::to_string(webkit_get_major_version()) + "." +
                                   std::to_string(webkit_get_minor_version()) + "." +
                                   std::to_string(webkit_get_micro_version()));
  GError* error = nullptr;
  GdkGLContext* context = gdk_display_create_gl_context(gdk_display_get_default(), &error);
  if (context && gdk_gl_context_realize(context, &error)) {
    gdk_gl_context_make_current(context);
    bench::report_text("gl", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    gdk_gl_context_clear_current();
  } else {
    bench::report_text("gl", std::string("none (") + (error ? error->message : "?") + ")");
  }
  g_clear_error(&error);
  g_clear_object(&context);
}

}  // namespace

int main(int argc, char** argv) {
  gint64 entered = bench::now_us();
  bench::Options options(argc, argv);
  bench::report("main_us", double(entered));
  gtk_init();
  if (options.get("mode") == "describe") {
    describe();
    bench::report("done", 1);
    return 0;
  }
  bench::report("t_toolkit_us", double(bench::now_us()));
  auto pages = bench::pages_from(options);
  Baseline baseline(pages.first, pages.second);
  bench::report("t_window_built_us", double(bench::now_us()));
  bench::begin_scenario(baseline, options);
  while (baseline.running) g_main_context_iteration(nullptr, TRUE);
  return 0;
}
