#pragma once

// The measured run, the same for our program and for the baseline: each one
// implements Subject on its own window, and the scenario drives it and reports
// "key value" lines to the runner.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "bench/probe.h"

namespace bench {

class Subject {
 public:
  virtual ~Subject() = default;
  virtual GtkWidget* window() = 0;
  // The web view of pane 1 or 2; the scenario watches its loads.
  virtual WebKitWebView* view(int pane) = 0;
  // Sends a pane to a page the way the program's user does: the address is
  // typed first (true when that changes the window), then go() clicks and
  // calls reached once the program reports the page reached.
  virtual bool type_address(int /*pane*/, const std::string& /*url*/) { return false; }
  virtual void go(int pane, const std::string& url, std::function<void()> reached) = 0;
  // Both panes side by side, or back to the starting arrangement.
  virtual void split(bool both) = 0;
  virtual void open_colour_dialog() {}
  virtual void close_colour_dialog() {}
  // Only our program keeps a history.
  virtual bool has_history() const { return false; }
  virtual void fill_history(size_t /*entries*/, const std::string& /*sample*/) {}
  virtual size_t history_entries() const { return 0; }
  virtual void open_history() {}
  virtual void close_history() {}
  // Ends the run: the subject lets its main loop return.
  virtual void quit() = 0;
};

// The pages of a run, on the runner's loopback server.
struct Pages {
  std::string first, second;                // fit their pane
  std::string scroll_first, scroll_second;  // taller than their pane
  std::string nav_a, nav_b;                 // navigation targets
  std::string rewriting;                    // rewrites its own address without end
  std::string server;
  // One of the many pages that differ only in their number.
  std::string numbered(int n) const { return server + "/page/" + std::to_string(n) + ".html"; }
};

Pages pages_from(const Options& options);

// Call right after the window was created and its loads started: watches
// the loads, then runs the mode's steps from the main loop and quits.
void begin_scenario(Subject& subject, const Options& options);

}  // namespace bench
