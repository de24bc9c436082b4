#include "engine/pane_printing.h"

namespace engine {

PanePrinting::PanePrinting(WebKitWebView* view, const PageMessages& messages)
    : view_(view), messages_(messages), input_(gtk_event_controller_legacy_new()) {
  g_signal_connect(view_, "print", G_CALLBACK(&PanePrinting::on_print), this);
  // The user's own clicks and keys in the page, seen before the page sees them.
  gtk_event_controller_set_propagation_phase(input_, GTK_PHASE_CAPTURE);
  g_signal_connect(input_, "event", G_CALLBACK(&PanePrinting::on_input), this);
  gtk_widget_add_controller(GTK_WIDGET(view_), input_);
}

PanePrinting::~PanePrinting() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(input_, this);
}

gboolean PanePrinting::on_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_TOUCH_BEGIN: static_cast<PanePrinting*>(data)->last_user_action_ = g_get_monotonic_time(); break;
    default: break;
  }
  return FALSE;
}

gboolean PanePrinting::on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto* self = static_cast<PanePrinting*>(data);
  constexpr gint64 kUserActionLastsUs = 5'000'000;
  bool asked_by_user = self->last_user_action_ && g_get_monotonic_time() - self->last_user_action_ < kUserActionLastsUs;
  self->last_user_action_ = 0;
  return self->messages_.silenced() || !asked_by_user;
}

}  // namespace engine
