#include "engine/pane_selection.h"

#include "engine/web_process/selection_messages.h"

namespace engine {
namespace {

// How often at most a drag tells the page the button is still held.
constexpr gint64 kHeldToldEveryUs = 200'000;

}  // namespace

PaneSelection::PaneSelection(WebKitWebView* view, UserClicks& clicks, std::function<bool()> in_sight)
    : view_(view),
      in_sight_(std::move(in_sight)),
      // The user's own clicks, drags and keys in the page, seen before the page sees them.
      input_(clicks.signal_input().connect(sigc::mem_fun(*this, &PaneSelection::on_input))) {
  // The engine's context menu has the user's click while it is open, and
  // its entry chosen ("Seleccionar todo") selects once it closes.
  g_signal_connect_swapped(view_, "context-menu", G_CALLBACK(+[](PaneSelection* self) {
                             self->user_input(true);
                             return FALSE;
                           }),
                           this);
  g_signal_connect_swapped(view_, "context-menu-dismissed",
                           G_CALLBACK(+[](PaneSelection* self) { self->user_input(false); }), this);
}

PaneSelection::~PaneSelection() {
  input_.disconnect();
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PaneSelection::user_input(bool held) {
  gint64 now = g_get_monotonic_time();
  bool tell = held != held_ || !held || now - last_user_input_ >= kHeldToldEveryUs;
  held_ = held;
  last_user_input_ = now;
  // Told before the page has the input: the page's selection that follows is the user's.
  if (tell && in_sight_())
    webkit_web_view_send_message_to_page(
        view_, webkit_user_message_new(selection_messages::kUserInput, g_variant_new("(b)", held)), nullptr, nullptr,
        nullptr);
}

void PaneSelection::on_input(GdkEvent* event) {
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE: user_input(true); break;
    case GDK_BUTTON_RELEASE:
    case GDK_GRAB_BROKEN:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_KEY_PRESS: user_input(false); break;
    // A drag: the selection follows the pointer while the button is held.
    case GDK_MOTION_NOTIFY:
      if (held_) user_input(true);
      break;
    default: break;
  }
}

}  // namespace engine
