#pragma once

#include <memory>

#include "engine/browser.h"

namespace engine {

// The web engine of one run of the program: both panes share its session
// (cookies, cache and storage).
class WebKitEngine {
 public:
  // A page whose process grows past the memory limit, in MiB, is ended and its
  // pane says so; 0 leaves the engine's own limit (the machine's memory, at
  // most 3 GiB).
  explicit WebKitEngine(unsigned page_memory_limit_mib = 0);
  ~WebKitEngine();
  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  std::unique_ptr<Browser> create_browser();

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace engine
