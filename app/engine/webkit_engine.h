#pragma once

#include <memory>

#include "app/engine/browser.h"

namespace engine {

// The web engine of one run of the program: both panes share its session
// (cookies, cache and storage).
class WebKitEngine {
 public:
  WebKitEngine();
  ~WebKitEngine();
  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  std::unique_ptr<Browser> create_browser();

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace engine
