#include "engine/pane_view.h"

namespace engine {
namespace {

struct PaneView {
  WebKitWebView parent;
};
struct PaneViewClass {
  WebKitWebViewClass parent_class;
};

G_DEFINE_TYPE(PaneView, pane_view, WEBKIT_TYPE_WEB_VIEW)

// Whether the window is moving the focus for the Tab key.
bool moving_for_tab_key(GtkWidget* view) {
  auto* root = GTK_WIDGET(gtk_widget_get_root(view));
  const GSignalInvocationHint* hint = root ? g_signal_get_invocation_hint(root) : nullptr;
  return hint && hint->signal_id == g_signal_lookup("move-focus", GTK_TYPE_WIDGET);
}

// Whether the engine, having asked the window to move the focus out of the
// page, hands the same Tab key on to the window too: WebKitGTK 2.50 does,
// 2.54 keeps the key.
bool engine_hands_the_tab_key_on() { return webkit_get_major_version() == 2 && webkit_get_minor_version() < 52; }

gboolean pane_view_focus(GtkWidget* view, GtkDirectionType direction) {
  if (gtk_widget_is_focus(view)) {
    // At the end of its page the engine asks the window to move the focus on.
    // Where the key comes after, which would move it again, only the key's
    // move counts: the focus moves one control either way.
    if (moving_for_tab_key(view)) return false;
    return engine_hands_the_tab_key_on();
  }
  auto* root = gtk_widget_get_root(view);
  auto* focus = root ? gtk_root_get_focus(root) : nullptr;
  // A dialog of the engine's own inside the view keeps its tabbing.
  if (focus && gtk_widget_is_ancestor(focus, view))
    return GTK_WIDGET_CLASS(pane_view_parent_class)->focus(view, direction);
  // Coming from another control: the view itself, never a hidden part of
  // the engine's inside it.
  return gtk_widget_grab_focus(view);
}

void pane_view_class_init(PaneViewClass* view_class) { GTK_WIDGET_CLASS(view_class)->focus = pane_view_focus; }

void pane_view_init(PaneView*) {}

}  // namespace

GType pane_view_type() { return pane_view_get_type(); }

}  // namespace engine
