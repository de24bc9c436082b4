#pragma once

#include <string>

namespace engine {

// A part of a pane that keeps something of the page the pane shows. The pane
// tells its parts together, always in the same order, as its page changes;
// a part hears only of what concerns it.
class PagePart {
 public:
  virtual ~PagePart() = default;
  // The user asks the pane for a page (typed, back, forward or again): what
  // the page's sites were refused may be asked once more.
  virtual void user_loads() {}
  // The pane leaves its page, or goes (now): whatever waits on the page is
  // answered as leaving answers it.
  virtual void leave(bool /*now*/) {}
  // The pane shows a new page at this address.
  virtual void page_shown(const std::string& /*uri*/) {}
  // The page's process ended, after the pane left the page: what comes next
  // is a page of its own.
  virtual void process_ended() {}
};

}  // namespace engine
