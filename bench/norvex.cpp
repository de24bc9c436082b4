// Our program under measurement: the real main window, started the way
// app/main.cpp starts it, on a loopback start address.
#include <memory>

#include "app/form1.h"
#include "app/program.h"
#include "app/start_environment.h"
#include "bench/scenario.h"
#include "dialogs/form3.h"
#include "history/form4.h"
#include "history/module1.h"

namespace {

WebKitWebView* web_view(engine::Browser& browser) { return WEBKIT_WEB_VIEW(browser.widget().gobj()); }

class Norvex final : public bench::Subject {
 public:
  explicit Norvex(Form1& form) : form_(form) {
    counting_ = Module1::TextoHistorial.signal_changed().connect(
        [this] { entries_ = Module1::TextoHistorial.empty() ? 0 : entries_ + 1; });
  }
  ~Norvex() override { counting_.disconnect(); }

  GtkWidget* window() override { return GTK_WIDGET(form_.gobj()); }
  WebKitWebView* view(int pane) override { return web_view(pane == 1 ? *form_.WebBrowser1 : *form_.WebBrowser2); }

  bool type_address(int pane, const std::string& url) override {
    (pane == 1 ? form_.Text1 : form_.Text2).set_text(url);
    return true;
  }

  // "Ir": a click on the pane's button, with the address in its box.
  void go(int pane, const std::string& url, std::function<void()> reached) override {
    auto& browser = pane == 1 ? *form_.WebBrowser1 : *form_.WebBrowser2;
    auto& connection = reached_[pane - 1];
    connection.disconnect();
    connection = browser.signal_NavigateComplete2().connect(
        [&connection, reached = std::move(reached), url](engine::Browser&, const Glib::ustring& address) {
          if (address.raw() != url) return;
          auto callback = reached;  // the slot goes with the disconnection
          connection.disconnect();
          callback();
        });
    g_signal_emit_by_name((pane == 1 ? form_.Command1 : form_.Command2).gobj(), "clicked");
  }

  void split(bool both) override { form_.menu(both ? "MENU_DOS" : "MENU_NORMAL")->activate(); }

  void open_colour_dialog() override { form_.menu("MENU_COLOR")->activate(); }
  void close_colour_dialog() override {
    if (auto* dialog = form_.colour_dialog()) dialog->close();
  }

  bool has_history() const override { return true; }
  void fill_history(size_t entries, const std::string& sample) override {
    for (size_t i = 0; i < entries; ++i) Module1::TextoHistorial.append_entry(sample);
  }
  size_t history_entries() const override { return entries_; }
  void open_history() override { form_.menu("MENU_VER")->activate(); }
  void close_history() override {
    if (auto* dialog = form_.history_dialog()) dialog->close();
  }

  void quit() override { form_.close(); }

 private:
  Form1& form_;
  sigc::connection reached_[2];
  sigc::connection counting_;
  size_t entries_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  gint64 entered = bench::now_us();
  // As app/main.cpp does.
  const auto& storage = set_environment_once();
  bench::Options options(argc, argv);
  bench::report("main_us", double(entered));
  auto pages = bench::pages_from(options);

  // As app/main.cpp does, with a loopback start address.
  PanesMadeFirst panes;
  std::unique_ptr<Norvex> subject;
  auto mark = [](const std::string& step) { bench::report("t_" + step + "_us", double(bench::now_us())); };
  auto make_panes = [&] {
    mark("toolkit");
    panes.make();
    mark("views");
  };
  int status = run_program(
      [&] {
        mark("application");
        // For the timeline: the pictures the first frame shows, each taken
        // when ready, before the window that would otherwise take them.
        if (options.get("mode") == "timeline") {
          for (const char* name : Form1Pictures::kAtStart) {
            picture(name);
            mark(std::string("picture_") + name);
          }
        }
        auto form1 = std::make_unique<Form1>([&] { return panes.next(); }, pages.first);
        mark("window_built");
        subject = std::make_unique<Norvex>(*form1);
        // Both panes start on the start address: the user sends pane 2 on at once.
        if (pages.second != pages.first) {
          subject->type_address(2, pages.second);
          subject->go(2, pages.second, [] {});
        }
        bench::begin_scenario(*subject, options);
        return form1;
      },
      storage.unusable, make_panes);
  subject.reset();
  return status;
}
