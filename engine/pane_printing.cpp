#include "engine/pane_printing.h"

#include <gtk/gtkunixprint.h>

#include <utility>

namespace engine {

// The toolkit's dialogs, the print dialog among them, are deprecated from GTK
// 4.10 with no other print dialog in their place; the engine deprecates
// printing without its own dialog from 2.46, for sandboxed programs.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

PanePrinting::PanePrinting(WebKitWebView* view, const PageMessages& messages, UserClicks& clicks)
    : view_(view), messages_(messages), clicks_(clicks) {
  g_signal_connect(view_, "print", G_CALLBACK(&PanePrinting::on_print), this);
}

PanePrinting::~PanePrinting() {
  close();
  g_signal_handlers_disconnect_by_data(view_, this);
}

// The engine's own dialog would be modal to the whole window: the page is
// printed from a dialog of the pane's instead.
gboolean PanePrinting::on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto* self = static_cast<PanePrinting*>(data);
  bool asked_by_user = self->clicks_.take();
  if (asked_by_user && !self->messages_.silenced() && !self->dialog_) self->open();
  return TRUE;
}

void PanePrinting::open() {
  auto* dialog = gtk_print_unix_dialog_new(nullptr, clicks_.window());
  auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_manual_capabilities(
      print,
      GtkPrintCapabilities(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                           GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
                           GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
  gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  g_signal_connect(dialog, "response", G_CALLBACK(&PanePrinting::on_response), this);
  dialog_ = GTK_WINDOW(dialog);
  gtk_window_present(dialog_);
}

void PanePrinting::on_response(GtkWindow* dialog, int response, gpointer data) {
  auto* self = static_cast<PanePrinting*>(data);
  if (response == GTK_RESPONSE_OK) {
    auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
    // A print of its own, which the engine carries out while the page goes on.
    auto* operation = webkit_print_operation_new(self->view_);
    auto settings = adopt(gtk_print_unix_dialog_get_settings(print));
    webkit_print_operation_set_print_settings(operation, settings.get());
    webkit_print_operation_set_page_setup(operation, gtk_print_unix_dialog_get_page_setup(print));
    g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
    webkit_print_operation_print(operation);
  }
  self->close();
}

void PanePrinting::close() {
  if (!dialog_) return;
  g_signal_handlers_disconnect_by_data(dialog_, this);
  gtk_window_destroy(std::exchange(dialog_, nullptr));
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace engine
