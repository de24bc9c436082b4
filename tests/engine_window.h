#pragma once

// The main window on the real engine, with its pages on a loopback server, as
// the engine tests drive it.

#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <memory>
#include <string>

#include "app/form1.h"
#include "engine/webkit_engine.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

// One pane of the main window by its roles.
struct PaneControls {
  AddressBox& box;
  Gtk::Button &go, &back, &forward, &refresh, &stop;
  engine::Browser& browser;
};

// A right click on a pane's page near its bottom left corner, where it shows
// nothing but the page itself, and the entry with this label chosen in its
// menu with a click; false, the failure added, where either is missing.
bool choose_in_page_menu(BrowserControl<engine::Browser>& control, const std::string& entry);

class EngineWindowTest : public testing::Test {
 protected:
  explicit EngineWindowTest(unsigned page_memory_limit_mib = 0) : engine(page_memory_limit_mib) {}
  void TearDown() override;

  // Opens the window on the server's page at the path, and waits until both
  // panes have loaded it under its title.
  void open(const std::string& path, const std::string& title);

  // Pane 1 or 2.
  PaneControls pane(int number);

  // Types the text into the pane's box and clicks its "Ir"; true once the
  // pane has landed at the address (the text itself when none is given) and
  // its box shows it, and, given a title, has loaded the page under it there.
  bool ir(const PaneControls& pane, const std::string& text, const std::string& title = "",
          const std::string& address = "");

  // Waits until the pane has loaded a page with this title.
  static bool shows(engine::Browser& browser, const std::string& title);

  LoopbackServer server;
  engine::WebKitEngine engine;
  std::unique_ptr<Form1> form;
};
