#include "bench/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench {
namespace {

// A pane's loads as the engine reports them: a load counts as finished only
// when it committed first, so a load cancelled by the next one never does.
struct PaneLoads {
  std::string committed;
  std::string finished;
  int finished_count = 0;
  gint64 first_started_at = 0;  // for the start's timeline
  gint64 committed_at = 0;
  // The steps of the navigation being timed, 0 until reached: the engine
  // asked whether to go, reported the load started, then committed.
  gint64 decided_at = 0, started_at = 0;
};

struct Run {
  Run(Subject& s, const Options& o) : subject(s), options(o), pages(pages_from(o)) {}
  Subject& subject;
  Options options;
  Pages pages;
  PaneLoads loads[2];
  gint64 ready_at = 0;  // both panes showed their first pages
  gint64 first_frame_at = 0;
  gulong first_frame_handler = 0;

  bool shows(int pane, const std::string& url) const { return loads[pane - 1].finished == url; }
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* run = static_cast<Run*>(data);
  auto& loads = run->loads[view == run->subject.view(1) ? 0 : 1];
  const char* uri = webkit_web_view_get_uri(view);
  if (event == WEBKIT_LOAD_STARTED) {
    loads.committed.clear();
    loads.started_at = now_us();
    if (!loads.first_started_at) loads.first_started_at = loads.started_at;
  }
  if (event == WEBKIT_LOAD_COMMITTED) {
    loads.committed = uri ? uri : "";
    loads.committed_at = now_us();
  }
  if (event == WEBKIT_LOAD_FINISHED && !loads.committed.empty()) {
    loads.finished = loads.committed;
    loads.committed.clear();
    ++loads.finished_count;
    if (!run->ready_at && run->shows(1, run->pages.first) && run->shows(2, run->pages.second)) run->ready_at = now_us();
  }
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision*, WebKitPolicyDecisionType type, gpointer data) {
  auto* run = static_cast<Run*>(data);
  auto& loads = run->loads[view == run->subject.view(1) ? 0 : 1];
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !loads.decided_at) loads.decided_at = now_us();
  return FALSE;
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, char*, GError*, gpointer data) {
  auto* run = static_cast<Run*>(data);
  run->loads[view == run->subject.view(1) ? 0 : 1].committed.clear();
  return FALSE;
}

void require(bool condition, const char* what) {
  if (condition) return;
  report_text("error", what);
  std::exit(1);
}

// Microseconds from the action to the end of the window's next drawn frame;
// 0 when none was drawn within the timeout, or when the action says that it
// changed nothing to draw.
double until_next_frame(Run& run, const std::function<bool()>& action, int timeout_ms = 5000) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(run.subject.window());
  require(clock, "window has no frame clock");
  gint64 painted = 0;
  gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer at) {
                                      auto* time = static_cast<gint64*>(at);
                                      if (!*time) *time = now_us();
                                    }),
                                    &painted);
  gint64 start = now_us();
  if (action()) run_until([&] { return painted != 0; }, timeout_ms);
  g_signal_handler_disconnect(clock, handler);
  return painted ? double(painted - start) : 0;
}

// Sends a pane to a page; returns microseconds from the click until the
// program reported it reached, after waiting for the load to end. The address
// is typed first and its redraw done, as with a user, who types before
// clicking. click_us gets the time the click itself took.
// Microseconds from the click to each step of a navigation.
struct NavigationSteps {
  double decided = 0, started = 0, committed = 0;
};

double go_and_time(Run& run, int pane, const std::string& url, double* click_us = nullptr,
                   NavigationSteps* steps = nullptr) {
  int before = run.loads[pane - 1].finished_count;
  until_next_frame(
      run, [&] { return run.subject.type_address(pane, url); }, 1000);
  run_for(30);
  gint64 reached = 0;
  auto& loads = run.loads[pane - 1];
  loads.decided_at = loads.started_at = loads.committed_at = 0;
  gint64 start = now_us();
  run.subject.go(pane, url, [&reached] {
    if (!reached) reached = now_us();
  });
  if (click_us) *click_us = double(now_us() - start);
  require(
      run_until([&] { return reached && run.loads[pane - 1].finished_count > before && run.shows(pane, url); }, 20000),
      "navigation did not finish");
  if (steps) {
    auto since = [&](gint64 at) { return at ? double(at - start) : 0.0; };
    *steps = {since(loads.decided_at), since(loads.started_at), since(loads.committed_at)};
  }
  return double(reached - start);
}

// Idle begins once the engine has finished its own work after a load (the
// first paints, scroll bars fading out): a second that uses under 5 % of a
// core, or at most 10 s.
void settle() {
  for (int second = 0; second < 10; ++second)
    if (idle_cpu_ms(1000) < 50) return;
}

void wait_ready(Run& run) {
  if (!run_until([&] { return run.ready_at != 0; }, 30000)) {
    for (int pane : {1, 2}) {
      const char* uri = webkit_web_view_get_uri(run.subject.view(pane));
      report_text("pane" + std::to_string(pane),
                  std::string("at ") + (uri ? uri : "-") + ", loading " +
                      (webkit_web_view_is_loading(run.subject.view(pane)) ? "yes" : "no") + ", last finished " +
                      run.loads[pane - 1].finished);
    }
    require(false, "pages did not load");
  }
  report("ready_us", double(run.ready_at));
  if (run.first_frame_at) report("first_frame_us", double(run.first_frame_at));
}

// One start, step by step, for finding where its time goes: the moments the
// engine reported each pane's load started and its page committed, and when
// the engine's processes were started. The subject reports its own steps.
void timeline(Run& run) {
  wait_ready(run);
  for (int pane : {1, 2}) {
    const auto& loads = run.loads[pane - 1];
    report("t_pane" + std::to_string(pane) + "_load_started_us", double(loads.first_started_at));
    report("t_pane" + std::to_string(pane) + "_committed_us", double(loads.committed_at));
  }
  auto starts = tree_starts();
  std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.started_us < b.started_us; });
  std::map<std::string, int> seen;
  for (const auto& process : starts)
    report("t_started_" + process.name + "_" + std::to_string(++seen[process.name]) + "_us",
           double(process.started_us));
}

void navigation(Run& run) {
  int warm_up = 2, timed = run.options.get_int("navigations", 12);
  std::vector<double> times, decided, started, committed;
  for (int i = 0; i < warm_up + timed; ++i) {
    NavigationSteps steps;
    double us = go_and_time(run, 1, i % 2 ? run.pages.nav_b : run.pages.nav_a, nullptr, &steps);
    if (i >= warm_up) {
      times.push_back(us);
      decided.push_back(steps.decided);
      started.push_back(steps.started);
      committed.push_back(steps.committed);
    }
    run_for(50);
  }
  report("nav_us", median(times));
  report("nav_decided_us", median(decided));
  report("nav_started_us", median(started));
  report("nav_committed_us", median(committed));
}

void layout_switch(Run& run) {
  std::vector<double> split, normal;
  // The baseline starts side by side, our program in "Normal".
  run.subject.split(false);
  run_for(500);
  for (int i = 0; i < 6; ++i) {
    double to_split = until_next_frame(run, [&] { return run.subject.split(true), true; });
    run_for(200);
    double to_normal = until_next_frame(run, [&] { return run.subject.split(false), true; });
    run_for(200);
    require(to_split > 0 && to_normal > 0, "no frame was drawn");
    if (i == 0) continue;  // warm-up
    split.push_back(to_split);
    normal.push_back(to_normal);
  }
  report("layout_split_us", median(split));
  report("layout_normal_us", median(normal));
}

void full(Run& run) {
  wait_ready(run);
  settle();
  report_tree_pss("pss");

  int idle_ms = run.options.get_int("idle", 10000);
  report("idle_window_ms", idle_ms);
  run.subject.open_colour_dialog();
  settle();
  report("idle_fit_ms", idle_cpu_ms(idle_ms));

  go_and_time(run, 1, run.pages.scroll_first);
  go_and_time(run, 2, run.pages.scroll_second);
  settle();
  report("idle_scroll_ms", idle_cpu_ms(idle_ms));
  run.subject.close_colour_dialog();
  run_for(300);

  navigation(run);
  layout_switch(run);
}

// Started on two pages taller than their pane: the CPU of the whole tree over
// 10 s from 3 s after both have loaded, with nothing else asked of it.
void idle_after_load(Run& run) {
  wait_ready(run);
  run_for(3000);
  // The window's frames meanwhile: how many, and when the last one came.
  struct Frames {
    gint64 start = now_us();
    int count = 0;
    gint64 last = 0;
  } frames;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(run.subject.window());
  gulong counting = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](Frames* f) {
                                               ++f->count;
                                               f->last = now_us() - f->start;
                                             }),
                                             &frames);
  auto before = cpu_snapshot();
  run_for(10000);
  auto after = cpu_snapshot();
  g_signal_handler_disconnect(clock, counting);
  report("idle_after_load_ms", cpu_ms_between(before, after));
  report("idle_after_load_frames", frames.count);
  report("idle_after_load_last_frame_ms", double(frames.last) / 1e3);
  // Where the time went, thread by thread, for finding what keeps working.
  if (run.options.get("threads") != "1") return;
  for (const auto& [pid, process] : after)
    for (const auto& [tid, ns] : process.threads) {
      long long earlier = 0;
      if (auto was = before.find(pid); was != before.end())
        if (auto t = was->second.threads.find(tid); t != was->second.threads.end()) earlier = t->second;
      if (ns - earlier < 5'000'000) continue;
      report("thread_ms " + thread_name(pid, tid), double(ns - earlier) / 1e6);
    }
}

// The longest the window's main loop went without turning, while the page in
// pane 1 rewrites its address as fast as it can; a timer due every
// millisecond notes the gaps. Also how many rewrites the window was told of.
void rewriting_page(Run& run) {
  wait_ready(run);
  settle();
  int moves = 0;
  gulong counting =
      g_signal_connect_swapped(run.subject.view(1), "notify::uri", G_CALLBACK(+[](int* count) { ++*count; }), &moves);
  // Its address changes at once, so the load is watched, not the address.
  int loaded = run.loads[0].finished_count;
  run.subject.type_address(1, run.pages.rewriting);
  run.subject.go(1, run.pages.rewriting, [] {});
  require(run_until([&] { return run.loads[0].finished_count > loaded; }, 20000), "the rewriting page did not load");
  run_for(1000);
  struct Gaps {
    gint64 last = now_us();
    gint64 worst = 0;
  } gaps;
  guint ticking = g_timeout_add(
      1,
      +[](gpointer data) -> gboolean {
        auto* g = static_cast<Gaps*>(data);
        gint64 now = now_us();
        g->worst = std::max(g->worst, now - g->last);
        g->last = now;
        return G_SOURCE_CONTINUE;
      },
      &gaps);
  int before = moves;
  run_for(5000);
  g_source_remove(ticking);
  g_signal_handler_disconnect(run.subject.view(1), counting);
  report("rewrite_stall_us", double(gaps.worst));
  report("rewrite_moves", moves - before);
}

// Memory of the tree after 50 "Ir" in each pane, each to a page of its own,
// once all has settled: what the pages left behind.
void many_pages(Run& run) {
  wait_ready(run);
  settle();
  for (int i = 0; i < 50; ++i)
    for (int pane : {1, 2}) go_and_time(run, pane, run.pages.numbered(pane * 100 + i));
  settle();
  report_tree_pss("pss50");
}

void history(Run& run) {
  require(run.subject.has_history(), "this program keeps no history");
  wait_ready(run);
  run_for(1000);
  const std::string sample = run.pages.nav_a.substr(run.pages.nav_a.find("://") + 3);
  for (size_t entries : {size_t(10), size_t(100000), size_t(1000000)}) {
    run.subject.fill_history(entries - run.subject.history_entries(), sample);
    run.subject.open_history();
    run_for(500);
    std::vector<double> ir, click;
    for (int i = 0; i < 2 + 8; ++i) {
      double click_us = 0;
      double us = go_and_time(run, 1, i % 2 ? run.pages.nav_b : run.pages.nav_a, &click_us);
      if (i >= 2) ir.push_back(us), click.push_back(click_us);
      run_for(50);
    }
    run.subject.close_history();
    run_for(300);
    report("hist_ir_" + std::to_string(entries) + "_us", median(ir));
    report("hist_click_" + std::to_string(entries) + "_us", median(click));
  }
}

void watch_first_frame(GtkWidget* window, gpointer data) {
  auto* run = static_cast<Run*>(data);
  if (run->first_frame_handler) return;
  run->first_frame_handler = g_signal_connect(
      gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(+[](GdkFrameClock* clock, gpointer data) {
        auto* run = static_cast<Run*>(data);
        if (!run->first_frame_at) run->first_frame_at = now_us();
        // Which of GTK's renderers drew the window: the program picks its own.
        report_text("drawn_with", G_OBJECT_TYPE_NAME(gtk_native_get_renderer(GTK_NATIVE(run->subject.window()))));
        g_signal_handler_disconnect(clock, run->first_frame_handler);
      }),
      run);
}

}  // namespace

Pages pages_from(const Options& options) {
  auto server = "http://" + options.get("server");
  auto first = options.get("first", "/a.html");
  auto second = options.get("second", "/b.html");
  auto rewriting = options.get("rewriting", "/rewrite.html");
  return {server + first,         server + second,        server + "/scroll-a.html", server + "/scroll-b.html",
          server + "/nav-a.html", server + "/nav-b.html", server + rewriting,        server};
}

void begin_scenario(Subject& subject, const Options& options) {
  auto* run = new Run(subject, options);
  report("window_us", double(now_us()));
  for (int pane : {1, 2}) {
    g_signal_connect(subject.view(pane), "load-changed", G_CALLBACK(on_load_changed), run);
    g_signal_connect(subject.view(pane), "load-failed", G_CALLBACK(on_load_failed), run);
    g_signal_connect(subject.view(pane), "decide-policy", G_CALLBACK(on_decide_policy), run);
  }
  // The window may be shown only after this returns.
  if (gtk_widget_get_realized(subject.window()))
    watch_first_frame(subject.window(), run);
  else
    g_signal_connect(subject.window(), "realize", G_CALLBACK(watch_first_frame), run);
  g_idle_add_once(
      [](gpointer data) {
        auto* run = static_cast<Run*>(data);
        auto mode = run->options.get("mode", "start");
        if (mode == "start")
          wait_ready(*run);
        else if (mode == "timeline")
          timeline(*run);
        else if (mode == "full")
          full(*run);
        else if (mode == "history")
          history(*run);
        else if (mode == "idle")
          idle_after_load(*run);
        else if (mode == "rewrite")
          rewriting_page(*run);
        else if (mode == "many")
          many_pages(*run);
        else if (mode == "navigation") {
          // One figure alone, for profiling.
          wait_ready(*run);
          settle();
          navigation(*run);
        } else if (mode == "hold") {
          // For looking at a program from outside (profilers): loaded, then left alone.
          wait_ready(*run);
          if (run->options.get("colour") == "1") run->subject.open_colour_dialog();
          if (run->options.get("then-scroll") == "1") {
            run_for(2000);
            go_and_time(*run, 1, run->pages.scroll_first);
            go_and_time(*run, 2, run->pages.scroll_second);
          }
          settle();
          report("cpu_ms", idle_cpu_ms(run->options.get_int("hold", 30000)));
        } else {
          require(false, "unknown mode");
        }
        report("done", 1);
        for (int pane : {1, 2}) g_signal_handlers_disconnect_by_data(run->subject.view(pane), run);
        g_signal_handlers_disconnect_by_data(run->subject.window(), run);
        run->subject.quit();
        delete run;
      },
      run);
}

}  // namespace bench
