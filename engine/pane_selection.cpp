#include "engine/pane_selection.h"

#include <algorithm>
#include <vector>

#include "engine/web_process/selection_messages.h"

namespace engine {
namespace {

// The panes of the process, each with its page.
std::vector<const PaneSelection*>& panes() {
  static std::vector<const PaneSelection*> all;
  return all;
}

// How the toolkit lays out a clipboard's class, as it has since GTK 4.0:
// after the handler of its "changed" signal, the method that takes the
// clipboard for the content given, or for another program's (not local).
struct ClipboardClass {
  GObjectClass parent;
  void (*changed)(GdkClipboard* clipboard);
  gboolean (*claim)(GdkClipboard* clipboard, GdkContentFormats* formats, gboolean local, GdkContentProvider* content);
};

gboolean (*toolkit_claim)(GdkClipboard*, GdkContentFormats*, gboolean, GdkContentProvider*);

// The engine hands the primary selection a union of its formats (text,
// markup); the toolkit's own text widgets hand it content of their own.
bool from_engine(GdkContentProvider* content) {
  return content && g_str_equal(G_OBJECT_TYPE_NAME(content), "GdkContentProviderUnion");
}

// The engine's write to the primary selection goes through only for the
// pane whose user is selecting. One refused leaves the display's primary
// selection as it was, and whoever held it keeps its selection.
gboolean claim(GdkClipboard* clipboard, GdkContentFormats* formats, gboolean local, GdkContentProvider* content) {
  if (local && from_engine(content) &&
      clipboard == gdk_display_get_primary_clipboard(gdk_clipboard_get_display(clipboard)) &&
      std::none_of(panes().begin(), panes().end(), [](auto* pane) { return pane->user_selects(); }))
    return FALSE;
  return toolkit_claim(clipboard, formats, local, content);
}

// Once for the process, on the display's primary selection's class, before
// the engine's first write.
void guard_primary_selection() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  auto* primary = gdk_display_get_primary_clipboard(gdk_display_get_default());
  auto* klass = reinterpret_cast<ClipboardClass*>(G_OBJECT_GET_CLASS(primary));
  toolkit_claim = klass->claim;
  klass->claim = claim;
}

using selection_messages::kUserInputLastsUs;

// How often at most a drag tells the page the button is still held.
constexpr gint64 kHeldToldEveryUs = 200'000;

}  // namespace

PaneSelection::PaneSelection(WebKitWebView* view, std::function<bool()> in_sight)
    : view_(view), in_sight_(std::move(in_sight)), input_(gtk_event_controller_legacy_new()) {
  guard_primary_selection();
  // The user's own clicks, drags and keys in the page, seen before the page sees them.
  gtk_event_controller_set_propagation_phase(input_, GTK_PHASE_CAPTURE);
  g_signal_connect(input_, "event", G_CALLBACK(&PaneSelection::on_input), this);
  gtk_widget_add_controller(GTK_WIDGET(view_), input_);
  // The engine's context menu has the user's click while it is open, and
  // its entry chosen ("Seleccionar todo") selects once it closes.
  g_signal_connect_swapped(view_, "context-menu", G_CALLBACK(+[](PaneSelection* self) {
                             self->user_input(true);
                             return FALSE;
                           }),
                           this);
  g_signal_connect_swapped(view_, "context-menu-dismissed",
                           G_CALLBACK(+[](PaneSelection* self) { self->user_input(false); }), this);
  panes().push_back(this);
}

PaneSelection::~PaneSelection() {
  std::erase(panes(), this);
  g_signal_handlers_disconnect_by_data(input_, this);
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

gboolean PaneSelection::on_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<PaneSelection*>(data);
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE: self->user_input(true); break;
    case GDK_BUTTON_RELEASE:
    case GDK_GRAB_BROKEN:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_KEY_PRESS: self->user_input(false); break;
    // A drag: the selection follows the pointer while the button is held.
    case GDK_MOTION_NOTIFY:
      if (self->held_) self->user_input(true);
      break;
    default: break;
  }
  return FALSE;
}

bool PaneSelection::user_selects() const {
  auto* root = gtk_widget_get_root(GTK_WIDGET(view_));
  return last_user_input_ && (held_ || g_get_monotonic_time() - last_user_input_ < kUserInputLastsUs) &&
         // The page or its context menu has the keyboard.
         (gtk_widget_get_state_flags(GTK_WIDGET(view_)) & GTK_STATE_FLAG_FOCUS_WITHIN) && GTK_IS_WINDOW(root) &&
         gtk_window_is_active(GTK_WINDOW(root)) && in_sight_();
}

}  // namespace engine
