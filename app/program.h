#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/webkit_engine.h"

class Form1;

// The engine and the panes' browsers, made before the window: the pages'
// processes take the longest to start, so they start while the toolkit and
// the window get ready.
class PanesMadeFirst {
 public:
  // Once the toolkit can make widgets.
  void make();
  // Each pane's browser in turn, for the window.
  std::unique_ptr<engine::Browser> next();

 private:
  std::unique_ptr<engine::WebKitEngine> engine_;
  std::vector<std::unique_ptr<engine::Browser>> panes_;
};

// Runs the program: calls toolkit_up as soon as the toolkit can make widgets,
// creates the main window when the application starts, and returns the exit
// status once the program has ended. A folder for the pages' data that could
// not be used is told to the user once, at start. The environment is set
// before (set_environment_once).
int run_program(const std::function<std::unique_ptr<Form1>()>& create_main_window,
                const std::string& unusable_data_folder = {}, const std::function<void()>& toolkit_up = {});
