#pragma once

#include <memory>

#include "controls/idle_delete.h"

namespace engine {

// Takes a question the window side showed off the screen; it goes once its
// own signal has returned, unless the pane goes now.
template <typename Shown>
void discard(std::unique_ptr<Shown> shown, bool now) {
  if (!shown || now) return;
  shown->withdraw();
  delete_when_idle(std::move(shown));
}

}  // namespace engine
