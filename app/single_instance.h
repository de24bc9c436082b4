#pragma once

#include <gtkmm/window.h>

#include <memory>

#include "controls/idle_delete.h"

// A dialog window of which at most one exists: opening creates it when
// needed and otherwise brings the open one forward unchanged; closing it
// discards it with all its state, so the next opening starts afresh.
template <class Dialog>
class SingleInstance {
 public:
  SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  template <class... Args>
  Dialog& open(Args&&... args) {
    if (!dialog_) {
      dialog_ = std::make_unique<Dialog>(std::forward<Args>(args)...);
      dialog_->signal_hide().connect([this] { discard(); });
    }
    dialog_->present();
    return *dialog_;
  }

  // The open dialog, or nullptr.
  Dialog* get() const { return dialog_.get(); }

 private:
  void discard() {
    // The window is still inside its own hide signal.
    delete_when_idle(std::move(dialog_));
  }

  std::unique_ptr<Dialog> dialog_;
};
