#pragma once

#include <glibmm/main.h>

#include <memory>

// Deletes a thing once the main loop is idle: a window or a panel is often
// still inside a signal of its own when it is done with, and must outlive it.
template <typename Thing>
void delete_when_idle(std::unique_ptr<Thing> thing) {
  if (!thing) return;
  Glib::signal_idle().connect_once([done = thing.release()] { delete done; });
}
