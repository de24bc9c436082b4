#pragma once

#include <glibmm/main.h>

#include <memory>

namespace engine {

// Takes a question the window side showed off the screen; it goes once its
// own signal has returned, unless the pane goes now.
template <typename Shown>
void discard(std::unique_ptr<Shown> shown, bool now) {
  if (!shown || now) return;
  auto* closed = shown.release();
  closed->withdraw();
  Glib::signal_idle().connect_once([closed] { delete closed; });
}

}  // namespace engine
