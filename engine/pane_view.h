#pragma once

#include <webkit/webkit.h>

namespace engine {

// The web view of a pane: WebKit's own, taking part in the window's Tab order
// like any other control. Tab from another control gives the view itself the
// focus, and the next Tab the page's first element (Shift+Tab its last). At
// the end of the page the Tab key moves the focus on to the window's next
// control, once.
GType pane_view_type();

}  // namespace engine
