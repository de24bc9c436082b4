#include "engine/user_clicks.h"

#include <utility>

#include "engine/rules/user_asked.h"

namespace engine {
namespace {

bool is_press(GdkEventType type) {
  return type == GDK_BUTTON_PRESS || type == GDK_KEY_PRESS || type == GDK_TOUCH_BEGIN;
}

// What lets a page's element do what it is for: a click, a touch, or Enter or
// Space on it (Space acts once let go of).
bool activates(GdkEvent* event) {
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: return gdk_button_event_get_button(event) == GDK_BUTTON_PRIMARY;
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_END: return true;
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      switch (gdk_key_event_get_keyval(event)) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
        case GDK_KEY_space:
        case GDK_KEY_KP_Space: return true;
        default: return false;
      }
    default: return false;
  }
}

}  // namespace

UserClicks::UserClicks(WebKitWebView* view, std::function<bool()> in_sight)
    : view_(GTK_WIDGET(view)), in_sight_(std::move(in_sight)), page_input_(gtk_event_controller_legacy_new()) {
  gtk_event_controller_set_propagation_phase(page_input_, GTK_PHASE_CAPTURE);
  g_signal_connect(page_input_, "event", G_CALLBACK(&UserClicks::on_page_input), this);
  gtk_widget_add_controller(view_, page_input_);
  g_signal_connect(view_, "notify::root", G_CALLBACK(&UserClicks::on_root), this);
  watch_window();
}

UserClicks::~UserClicks() {
  stop_watching_window();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(page_input_, this);
}

bool UserClicks::take() {
  bool in_sight = gtk_widget_is_drawable(view_) && in_sight_();
  auto activated = std::exchange(activated_at_, std::nullopt);
  if (presses_ != presses_at_activation_) activated.reset();
  return asked_by_user({activated, page_has_keyboard(), in_sight}, g_get_monotonic_time());
}

GtkWindow* UserClicks::window() const {
  auto* root = gtk_widget_get_root(view_);
  return GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

void UserClicks::on_root(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<UserClicks*>(data);
  self->stop_watching_window();
  self->watch_window();
}

void UserClicks::watch_window() {
  auto* root = gtk_widget_get_root(view_);
  if (!root) return;
  // The window hears of every press before the page does, wherever it lands.
  window_input_ = share(gtk_event_controller_legacy_new());
  gtk_event_controller_set_propagation_phase(window_input_.get(), GTK_PHASE_CAPTURE);
  g_signal_connect(window_input_.get(), "event", G_CALLBACK(&UserClicks::on_window_input), this);
  gtk_widget_add_controller(GTK_WIDGET(root), window_input_.get());
}

void UserClicks::stop_watching_window() {
  if (!window_input_) return;
  g_signal_handlers_disconnect_by_data(window_input_.get(), this);
  if (auto* window = gtk_event_controller_get_widget(window_input_.get()))
    gtk_widget_remove_controller(window, window_input_.get());
  window_input_.reset();
}

gboolean UserClicks::on_window_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  if (is_press(gdk_event_get_event_type(event))) ++static_cast<UserClicks*>(data)->presses_;
  return FALSE;
}

gboolean UserClicks::on_page_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<UserClicks*>(data);
  self->input_.emit(event);
  // The page's own surface: a menu of the page's opens on a surface of its own.
  auto* native = gtk_widget_get_native(self->view_);
  bool on_page = native && gdk_event_get_surface(event) == gtk_native_get_surface(native);
  if (on_page && activates(event)) {
    self->activated_at_ = g_get_monotonic_time();
    self->presses_at_activation_ = self->presses_;
  } else if (is_press(gdk_event_get_event_type(event))) {
    self->activated_at_.reset();
  }
  return FALSE;
}

bool UserClicks::page_has_keyboard() const {
  auto* window = this->window();
  auto* focus = window ? gtk_root_get_focus(GTK_ROOT(window)) : nullptr;
  return window && gtk_window_is_active(window) && focus && (focus == view_ || gtk_widget_is_ancestor(focus, view_));
}

}  // namespace engine
