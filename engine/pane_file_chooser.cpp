#include "engine/pane_file_chooser.h"

#include <string>
#include <vector>

namespace engine {

// The toolkit's chooser is deprecated from GTK 4.10 for a dialog that 4.8
// does not have yet.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

PaneFileChooser::PaneFileChooser(WebKitWebView* view, UserClicks& clicks) : view_(view), clicks_(clicks) {
  g_signal_connect(view_, "run-file-chooser", G_CALLBACK(&PaneFileChooser::on_run), this);
}

PaneFileChooser::~PaneFileChooser() {
  close();
  g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean PaneFileChooser::on_run(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  auto* self = static_cast<PaneFileChooser*>(data);
  // One chooser a pane: a second request while it is open is the page's, not the user's.
  if (!self->chooser_ && self->clicks_.take())
    self->open(request);
  else
    webkit_file_chooser_request_cancel(request);
  return TRUE;
}

void PaneFileChooser::open(WebKitFileChooserRequest* request) {
  bool many = webkit_file_chooser_request_get_select_multiple(request);
  // Not modal: the other pane, the boxes and the menus go on as before. The
  // buttons' texts are the toolkit's own.
  auto* chooser = gtk_file_chooser_native_new(many ? "Seleccionar archivos" : "Seleccionar archivo", clicks_.window(),
                                              GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  chooser_ = adopt(GTK_NATIVE_DIALOG(chooser));
  gtk_native_dialog_set_modal(chooser_.get(), FALSE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), many);
  if (auto* filter = webkit_file_chooser_request_get_mime_types_filter(request))
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
  request_ = share(request);
  g_signal_connect(chooser, "response", G_CALLBACK(&PaneFileChooser::on_response), this);
  gtk_native_dialog_show(chooser_.get());
}

void PaneFileChooser::on_response(GtkNativeDialog*, int response, gpointer data) {
  auto* self = static_cast<PaneFileChooser*>(data);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    auto files = adopt(gtk_file_chooser_get_files(GTK_FILE_CHOOSER(self->chooser_.get())));
    for (guint i = 0; i < g_list_model_get_n_items(files.get()); ++i) {
      auto file = adopt(G_FILE(g_list_model_get_item(files.get(), i)));
      if (g_autofree char* path = g_file_get_path(file.get())) paths.emplace_back(path);
    }
  }
  if (paths.empty()) {
    self->close();
    return;
  }
  std::vector<const char*> names;
  for (const auto& path : paths) names.push_back(path.c_str());
  names.push_back(nullptr);
  webkit_file_chooser_request_select_files(self->request_.get(), names.data());
  self->request_.reset();
  self->close();
}

void PaneFileChooser::close() {
  if (request_) webkit_file_chooser_request_cancel(request_.get());
  request_.reset();
  if (!chooser_) return;
  g_signal_handlers_disconnect_by_data(chooser_.get(), this);
  gtk_native_dialog_destroy(chooser_.get());
  chooser_.reset();
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace engine
