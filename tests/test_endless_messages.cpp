// A page that asks its messages without end, in pane 1 of the main window on
// the real engine, while pane 2 shows a page of the same site. Each of the
// user's ways out (an address typed, Back, Forward, Refresh, Stop) leaves it
// at once and takes its message away, whether its messages show or the user
// silenced them; once left, a silenced page keeps no processor busy, and
// pane 2 keeps its page throughout.
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/message_panel.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/processes.h"
#include "tests/web_view_support.h"

namespace {

// The page's own script, set going once the pane is where the case wants it:
// each message follows the last the moment it is answered.
constexpr char kEndlessMessages[] = "setTimeout(() => { for (let n = 1;; ++n) alert('Mensaje ' + n); }, 0); 'sí'";

// The processor time of every page process of this run, by process, and
// under 0 that of the window's own process.
std::map<int, long> process_ticks() {
  auto all = processes();
  std::map<int, long> ticks;
  for (const auto& [pid, process] : all) {
    if (process.program == "WebKitWebProcess" && started_here(all, pid)) ticks[pid] = process.cpu_ticks;
    if (pid == getpid()) ticks[0] = process.cpu_ticks;
  }
  return ticks;
}

struct Load {
  double pages = -1;   // how many cores the page processes keep busy
  double window = -1;  // and the window's own process
};

// How many cores the processes of this run keep busy, measured over each
// half second, until the page processes' figure meets `done` or the bound
// passes: the last figures. The main loop meanwhile waits for its events as
// the program's does, so that a page answered at once can ask as fast as it
// can.
Load processes_load(const std::function<bool(double)>& done, int timeout_ms) {
  constexpr unsigned kWindowMs = 500;
  const double ticks_per_second = double(sysconf(_SC_CLK_TCK));
  auto before = process_ticks();
  gint64 since = g_get_monotonic_time();
  gint64 deadline = since + gint64(timeout_ms) * 1000;
  Load load;
  bool measured = false;
  auto window = Glib::signal_timeout().connect(
      [&] {
        gint64 now = g_get_monotonic_time();
        auto after = process_ticks();
        long pages = 0;
        // A process that ended meanwhile takes nothing more.
        for (const auto& [pid, had] : after)
          if (auto was = before.find(pid); pid != 0 && was != before.end()) pages += had - was->second;
        double seconds = double(now - since) / 1e6;
        load.pages = double(pages) / ticks_per_second / seconds;
        load.window = double(after[0] - before[0]) / ticks_per_second / seconds;
        before = std::move(after);
        since = now;
        measured = done(load.pages);
        return true;
      },
      kWindowMs);
  while (!measured && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  window.disconnect();
  return load;
}

// A page's loop that asks as fast as it is answered takes at least this
// much of a core, even on a busy machine; an idle page far less.
constexpr double kBusy = 0.2;
constexpr double kIdle = 0.1;

// The user's ways out of the page, as the user takes them.
enum class Way { TypedAndIr, TypedAndEnter, Back, Forward, Refresh, Stop };

struct LoopCase {
  const char* name;
  Way way;
  // Where the pane is before the page starts asking: loaded in turn, then
  // this many steps back.
  std::vector<std::string> visited;
  int back_steps;
  std::string lands_at;  // the page the pane then shows
  std::string title;     // under this title
  std::vector<std::string> back_list, forward_list;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class EndlessMessagesTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    for (const auto* name : {"uno", "dos", "tres", "normal"})
      server.page(std::string("/") + name + ".html", std::string("<title>") + name + "</title><p>" + name + "</p>");
    ASSERT_NO_FATAL_FAILURE(open("/uno.html", "uno"));
    form->menu("MENU_DOS")->activate();
    ASSERT_TRUE(ir(other(), server.url("/normal.html"), "normal"));
    run_main_loop_until([&] { return form->get_mapped(); }, kWait);
  }

  PaneControls looping() { return pane(1); }
  PaneControls other() { return pane(2); }

  // The pane's page has loaded at the address under the title, its box
  // shows the address, and it is done loading.
  bool looping_shows(const std::string& path, const std::string& title, int timeout_ms = kWait) {
    auto there = [&] {
      auto& browser = looping().browser;
      return title_of(browser) == title && !loading(browser) && browser.LocationURL().raw() == server.url(path) &&
             looping().box.get_text().raw() == server.url(path);
    };
    run_main_loop_until(there, timeout_ms);
    return there();
  }

  // The pane's back and forward lists, by path, nearest first.
  std::vector<std::string> listed(bool back) {
    auto* list = webkit_web_view_get_back_forward_list(view_of(looping().browser));
    GList* items =
        back ? webkit_back_forward_list_get_back_list(list) : webkit_back_forward_list_get_forward_list(list);
    std::vector<std::string> paths;
    const auto root = server.url("");
    for (GList* item = items; item; item = item->next) {
      std::string uri = webkit_back_forward_list_item_get_uri(WEBKIT_BACK_FORWARD_LIST_ITEM(item->data));
      paths.push_back(uri.starts_with(root) ? uri.substr(root.size()) : uri);
    }
    g_list_free(items);
    return paths;
  }

  // Has the pane where the case starts, and its page asking.
  void start(const LoopCase& c) {
    for (const auto& path : c.visited) ASSERT_TRUE(ir(looping(), server.url(path), path.substr(1, path.find('.') - 1)));
    for (int i = 0; i < c.back_steps; ++i) {
      auto title = title_of(looping().browser);
      click(looping().back);
      run_main_loop_until([&] { return title_of(looping().browser) != title && !loading(looping().browser); }, kWait);
    }
    ASSERT_EQ(script(looping().browser, kEndlessMessages, kWait), "sí");
    run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
    ASSERT_NE(shown_message_panel(), nullptr) << "the page asks nothing";
    EXPECT_EQ(shown_message_panel()->Message.get_text().raw(), "Mensaje 1");
  }

  // The user answers the first message, then ticks the box that stops the
  // page's messages on the second.
  void silence() {
    click(shown_message_panel()->Accept);
    run_main_loop_until([] { return shown_message_panel() && shown_message_panel()->Silence.get_visible(); }, kWait);
    ASSERT_TRUE(shown_message_panel() && shown_message_panel()->Silence.get_visible()) << "no second message";
    shown_message_panel()->Silence.set_active(true);
    click(shown_message_panel()->Accept);
    run_main_loop_until([] { return shown_message_panel() == nullptr; }, kWait);
  }

  // What the user does, with the pointer and the keys.
  void take(const LoopCase& c) {
    switch (c.way) {
      case Way::TypedAndIr:
      case Way::TypedAndEnter:
        click_with_pointer(looping().box);
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "5", server.url(c.lands_at)});
        if (c.way == Way::TypedAndEnter)
          xdotool({"key", "Return"});
        else
          click_with_pointer(looping().go);
        break;
      case Way::Back: click_with_pointer(looping().back); break;
      case Way::Forward: click_with_pointer(looping().forward); break;
      case Way::Refresh: click_with_pointer(looping().refresh); break;
      case Way::Stop: click_with_pointer(looping().stop); break;
    }
  }

  // The pane has left the asking page for the case's, with its lists right,
  // and no message follows it there; pane 2 still has its page.
  void expect_left(const LoopCase& c, int hits_before, std::chrono::steady_clock::time_point acted) {
    ASSERT_TRUE(looping_shows(c.lands_at, c.title))
        << "showing \"" << title_of(looping().browser) << "\" at " << looping().browser.LocationURL().raw()
        << ", the box " << looping().box.get_text().raw() << (shown_message_panel() ? ", a message on screen" : "");
    std::cout << "[ medida  ] " << c.name << ": left "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - acted).count()
              << " ms after the user began\n";
    // The engine may take a page it goes back, forward or again to from its cache.
    if (c.way == Way::TypedAndIr || c.way == Way::TypedAndEnter) {
      EXPECT_EQ(server.hits(c.lands_at), hits_before + 1);
    }
    EXPECT_EQ(listed(true), c.back_list);
    EXPECT_EQ(listed(false), c.forward_list);
    EXPECT_TRUE(nothing_happens_for(1000, [] { return shown_message_panel() != nullptr; }))
        << "a message outlived its page";
    EXPECT_EQ(other().browser.LocationURL().raw(), server.url("/normal.html"));
    EXPECT_EQ(script(other().browser, "document.body.innerText", kWait), "normal") << "pane 2 lost its page";
    if (c.way != Way::Stop) {
      EXPECT_EQ(script(looping().browser, "document.body.innerText", kWait), c.title) << "the page does not answer";
      return;
    }
    // Where the page was stopped, Refresh loads it again in its place.
    click_with_pointer(looping().refresh);
    EXPECT_TRUE(looping_shows(c.lands_at, "dos")) << title_of(looping().browser);
    EXPECT_EQ(listed(true), c.back_list);
    EXPECT_EQ(listed(false), c.forward_list);
    EXPECT_EQ(script(looping().browser, "document.body.innerText", kWait), "dos") << "the page does not answer";
  }
};

class LeavingEndlessMessages : public EndlessMessagesTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(LeavingEndlessMessages, WhileTheyShow) {
  const auto& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c));
  int hits = server.hits(c.lands_at);
  auto acted = std::chrono::steady_clock::now();
  take(c);
  expect_left(c, hits, acted);
}

TEST_P(LeavingEndlessMessages, AfterTheUserSilencedThem) {
  const auto& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c));
  ASSERT_NO_FATAL_FAILURE(silence());
  auto busy = processes_load([](double pages) { return pages >= kBusy; }, kWait);
  std::cout << "[ medida  ] " << c.name << ": silenced, the pages' processes take " << busy.pages
            << " cores, the window's " << busy.window << "\n";
  ASSERT_GE(busy.pages, kBusy) << "the page's loop does not run";
  int hits = server.hits(c.lands_at);
  auto acted = std::chrono::steady_clock::now();
  take(c);
  expect_left(c, hits, acted);
  auto after = processes_load([](double pages) { return pages <= kIdle; }, kWait);
  std::cout << "[ medida  ] " << c.name << ": once left, the pages' processes take " << after.pages
            << " cores, the window's " << after.window << "\n";
  EXPECT_LE(after.pages, kIdle) << "the page's loop still runs";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingEndlessMessages,
    testing::Values(
        LoopCase{"DireccionEIr", Way::TypedAndIr, {"/dos.html"}, 0, "/tres.html", "tres", {"/dos.html", "/uno.html"}, {}},
        LoopCase{"DireccionEIntro", Way::TypedAndEnter, {"/dos.html"}, 0, "/tres.html", "tres",
                 {"/dos.html", "/uno.html"}, {}},
        LoopCase{"Atras", Way::Back, {"/dos.html"}, 0, "/uno.html", "uno", {}, {"/dos.html"}},
        LoopCase{"Adelante", Way::Forward, {"/dos.html", "/tres.html"}, 1, "/tres.html", "tres",
                 {"/dos.html", "/uno.html"}, {}},
        LoopCase{"Actualizar", Way::Refresh, {"/dos.html"}, 0, "/dos.html", "dos", {"/uno.html"}, {}},
        // The page goes, as it would not stop otherwise; the pane stays
        // at its address, with nothing shown, in its place in the history.
        LoopCase{"Detener", Way::Stop, {"/dos.html"}, 0, "/dos.html", "", {"/uno.html"}, {}}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });
// clang-format on

// Stop on a page that asked once takes its message away and leaves it to
// go on, as before: only a page that goes on asking is ended.
TEST_F(EndlessMessagesTest, StopOnAPageThatAskedOnceLeavesItRunning) {
  server.page("/una.html",
              "<title>Una</title><script>"
              "addEventListener('load', () => setTimeout(() => { alert('Solo una'); document.title = 'Sigue'; }, 0));"
              "</script>");
  ASSERT_TRUE(ir(looping(), server.url("/una.html"), ""));
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  ASSERT_NE(shown_message_panel(), nullptr);
  click_with_pointer(looping().stop);
  run_main_loop_until([&] { return title_of(looping().browser) == "Sigue"; }, kWait);
  EXPECT_EQ(title_of(looping().browser), "Sigue") << "the page did not go on";
  EXPECT_EQ(shown_message_panel(), nullptr);
  EXPECT_EQ(script(looping().browser, "document.title", kWait), "Sigue") << "the page's process was ended";
  EXPECT_EQ(looping().browser.LocationURL().raw(), server.url("/una.html"));
}

// The question a page asks as the user leaves it is no sign of a page that
// holds its process: it is asked, and the pane does what the user answers.
struct LeavingQuestion {
  const char* name;
  bool leave;  // the user's answer
};

void PrintTo(const LeavingQuestion& c, std::ostream* out) { *out << c.name; }

class QuestionOnLeaving : public EndlessMessagesTest, public testing::WithParamInterface<LeavingQuestion> {};

TEST_P(QuestionOnLeaving, IsAskedAndAnswered) {
  const auto& c = GetParam();
  server.page("/salir.html",
              "<title>salir</title><script>"
              "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = ''; });"
              "</script><p style='height: 100vh'>salir</p>");
  ASSERT_TRUE(ir(looping(), server.url("/salir.html"), "salir"));
  // The engine has a page ask only a user who has been in it.
  click_with_pointer(looping().browser.widget());
  click_with_pointer(looping().box);
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "--delay", "5", server.url("/tres.html")});
  click_with_pointer(looping().go);
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  ASSERT_NE(shown_message_panel(), nullptr) << "no question on leaving";
  if (c.leave) {
    ASSERT_TRUE(wait_until_ready(*shown_message_panel()));
  }
  click(c.leave ? shown_message_panel()->Accept : shown_message_panel()->Cancel);
  if (c.leave) {
    EXPECT_TRUE(looping_shows("/tres.html", "tres")) << title_of(looping().browser);
    return;
  }
  EXPECT_TRUE(nothing_happens_for(1000, [&] { return title_of(looping().browser) != "salir"; }))
      << "left for \"" << title_of(looping().browser) << "\"";
  // The page stays, and its next message is shown as any other.
  ASSERT_EQ(script(looping().browser, "setTimeout(() => alert('Sigo aquí'), 0); 'sí'", kWait), "sí");
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  ASSERT_NE(shown_message_panel(), nullptr) << "the page's message was not shown";
  EXPECT_EQ(shown_message_panel()->Message.get_text().raw(), "Sigo aquí");
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionOnLeaving,
                         testing::Values(LeavingQuestion{"Salir", true}, LeavingQuestion{"Quedarse", false}),
                         [](const testing::TestParamInfo<LeavingQuestion>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
