#pragma once

// The page inside a pane of the real engine, as the engine tests read it.

#include <webkit/webkit.h>

#include <string>

#include "engine/browser.h"

WebKitWebView* view_of(engine::Browser& browser);
std::string title_of(engine::Browser& browser);
bool loading(engine::Browser& browser);

// Runs a script in the page and gives its result as text, or "error: ..."
// when the script failed; empty when the page does not answer in time.
std::string script(engine::Browser& browser, const std::string& source, int timeout_ms);

// A real click of the mouse button, through the X server, at a point of the
// window with this title.
void click_window_at(const std::string& window_title, int button, int x, int y);
