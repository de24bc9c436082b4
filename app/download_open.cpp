#include "app/download_open.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <utility>

#include "engine/gobject_ptr.h"
#include "engine/rules/download_programs.h"

using engine::adopt;
using engine::GObjectPtr;

namespace {

// GTK 4.10 has its own launcher of files and its own file dialog, which go
// through the desktop's portal where there is one; 4.8 has neither, and is
// given GIO's defaults and the file manager's D-Bus interface directly.
// Decided by the running toolkit; the build's headers must have them too.
#if GTK_CHECK_VERSION(4, 10, 0)
bool toolkit_launches() { return gtk_get_minor_version() >= 10; }
#endif

std::string uri_of(const std::string& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  return uri ? uri : "";
}

// What a callback of the desktop's is given to answer with, and takes back.
template <typename T>
gpointer given(T value) {
  return new T(std::move(value));
}
template <typename T>
std::unique_ptr<T> taken(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

// An error the program goes on past, as the desktop's business.
void note_error(const char* what, GError* error) {
  g_debug("%s: %s", what, error ? error->message : "no answer");
  g_clear_error(&error);
}

// What went wrong, told as the user meets it: a choice the user cancelled
// on the desktop is no failure.
void note_failure(const char* what, GError* error, const OpenFailed& failed) {
  bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
#if GTK_CHECK_VERSION(4, 10, 0)
  cancelled = cancelled || (error && error->domain == GTK_DIALOG_ERROR && error->code != GTK_DIALOG_ERROR_FAILED);
#endif
  auto failure = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)       ? OpenFailure::Gone
                 : g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED) ? OpenFailure::NoApplication
                                                                                : OpenFailure::Refused;
  note_error(what, error);
  if (!cancelled) failed(failure);
}

void launch_default(const std::string& uri, const OpenFailed& failed) {
  auto context = adopt(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(gdk_display_get_default())));
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), context.get(), nullptr,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        auto failed = taken<OpenFailed>(data);
        GError* error = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &error)) note_failure("open", error, *failed);
      },
      given(failed));
}

// The session bus the toolkit shares, or null where there is none.
using WithBus = std::function<void(GDBusConnection* bus)>;
void with_session_bus(WithBus then) {
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        auto waiting = taken<WithBus>(data);
        GError* error = nullptr;
        auto bus = adopt(g_bus_get_finish(result, &error));
        if (!bus) note_error("session bus", error);
        (*waiting)(bus.get());
      },
      given(std::move(then)));
}

#if GTK_CHECK_VERSION(4, 10, 0)
// The toolkit's launcher goes through the desktop's portal, which is what a
// sandboxed desktop lets a program open files by; without one it does as
// below, but first warns that there is none, on every desktop without it.
// Asked of the session bus as the toolkit asks it: the portal's version,
// starting it where it is installed.
using WithPortal = std::function<void(bool there)>;
void with_portal(WithPortal then) {
  with_session_bus([then = std::move(then)](GDBusConnection* bus) mutable {
    if (!bus) return then(false);
    g_dbus_connection_call(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.freedesktop.portal.OpenURI", "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        +[](GObject* bus, GAsyncResult* result, gpointer data) {
          auto waiting = taken<WithPortal>(data);
          GError* error = nullptr;
          guint32 version = 0;
          if (g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)) {
            g_autoptr(GVariant) value = nullptr;
            g_variant_get(reply, "(v)", &value);
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) version = g_variant_get_uint32(value);
          } else {
            note_error("portal", error);
          }
          // The toolkit takes no portal older than its third version.
          (*waiting)(version >= 3);
        },
        given(std::move(then)));
  });
}

// What the launcher's answer is read with, once it comes.
struct Launch {
  bool in_folder;
  OpenFailed failed;
};

void launch_with_toolkit(GtkWindow* parent, const std::string& path, bool in_folder, const OpenFailed& failed) {
  auto file = adopt(g_file_new_for_path(path.c_str()));
  // The launcher is held until the desktop has answered.
  auto* launcher = gtk_file_launcher_new(file.get());
  auto done = +[](GObject* source, GAsyncResult* result, gpointer data) {
    auto launch = taken<Launch>(data);
    // The reference the launch was started with.
    auto launcher = adopt(GTK_FILE_LAUNCHER(source));
    GError* error = nullptr;
    bool ok = launch->in_folder ? gtk_file_launcher_open_containing_folder_finish(launcher.get(), result, &error)
                                : gtk_file_launcher_launch_finish(launcher.get(), result, &error);
    if (!ok) note_failure(launch->in_folder ? "show in folder" : "open", error, launch->failed);
  };
  if (in_folder)
    gtk_file_launcher_open_containing_folder(launcher, parent, nullptr, done, given(Launch{true, failed}));
  else
    gtk_file_launcher_launch(launcher, parent, nullptr, done, given(Launch{false, failed}));
}
#endif

// The file manager's own interface, which selects the file; its folder
// opened when no file manager takes the call.
void show_item(const std::string& path, const OpenFailed& failed) {
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  with_session_bus([uri = uri_of(path), folder_uri = uri_of(folder), failed](GDBusConnection* bus) {
    if (!bus) return launch_default(folder_uri, failed);
    const char* uris[] = {uri.c_str(), nullptr};
    // The folder to open, and who hears of a failure, if none answers.
    using Fallback = std::pair<std::string, OpenFailed>;
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        +[](GObject* bus, GAsyncResult* result, gpointer data) {
          auto fallback = taken<Fallback>(data);
          GError* error = nullptr;
          g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
          if (reply) return;
          note_error("file manager", error);
          launch_default(fallback->first, fallback->second);
        },
        given(Fallback(folder_uri, failed)));
  });
}

// Through the toolkit where it goes through a portal; directly otherwise. A
// file no longer there is told at once: the desktop would open its folder
// for it, or start an application on nothing.
void open_or_show(GtkWindow* parent, const std::string& path, bool in_folder, OpenFailed failed) {
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return failed(OpenFailure::Gone);
  auto directly = [path, in_folder, failed] {
    if (in_folder)
      show_item(path, failed);
    else
      launch_default(uri_of(path), failed);
  };
#if GTK_CHECK_VERSION(4, 10, 0)
  if (toolkit_launches()) {
    std::shared_ptr<GtkWindow> window(parent ? GTK_WINDOW(g_object_ref(parent)) : nullptr,
                                      [](GtkWindow* window) { g_clear_object(&window); });
    return with_portal([window, path, in_folder, failed, directly](bool portal) {
      if (portal)
        launch_with_toolkit(window.get(), path, in_folder, failed);
      else
        directly();
    });
  }
#endif
  (void)parent;
  directly();
}

}  // namespace

void open_on_desktop(GtkWindow* parent, const std::string& path, OpenFailed failed) {
  open_or_show(parent, path, false, std::move(failed));
}

void show_in_folder(GtkWindow* parent, const std::string& path, OpenFailed failed) {
  open_or_show(parent, path, true, std::move(failed));
}

bool opening_would_run(const std::string& path) {
  auto file = adopt(g_file_new_for_path(path.c_str()));
  auto info = adopt(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE "," G_FILE_ATTRIBUTE_UNIX_MODE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  g_autofree char* name = g_path_get_basename(path.c_str());
  // A file that cannot be looked at is judged by its name alone.
  const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
  bool executable = info && g_file_info_has_attribute(info.get(), G_FILE_ATTRIBUTE_UNIX_MODE) &&
                    (g_file_info_get_attribute_uint32(info.get(), G_FILE_ATTRIBUTE_UNIX_MODE) & 0111) != 0;
  return engine::opening_runs(name, type ? type : "", executable);
}

// The toolkit's chooser is deprecated from GTK 4.10 for a dialog that 4.8
// does not have yet.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// What the toolkit's callback finds: the answer's receiver, gone once the
// chooser was, and the chooser of 4.8.
struct SaveChooser::Waiting {
  std::function<void(const std::string& path)> chosen;
  GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
  GtkWidget* dialog = nullptr;

  void answer(GFile* file) {
    g_autofree char* path = file ? g_file_get_path(file) : nullptr;
    auto receiver = std::move(chosen);
    chosen = nullptr;
    if (path && receiver) receiver(path);
  }
};

SaveChooser::SaveChooser(GtkWindow* parent, const std::string& folder, const std::string& name,
                         std::function<void(const std::string& path)> chosen)
    : waiting_(std::make_shared<Waiting>(Waiting{std::move(chosen)})) {
  GObjectPtr<GFile> start;
  if (!folder.empty()) start = adopt(g_file_new_for_path(folder.c_str()));
#if GTK_CHECK_VERSION(4, 10, 0)
  if (toolkit_launches()) {
    auto dialog = adopt(gtk_file_dialog_new());
    gtk_file_dialog_set_title(dialog.get(), kTitle);
    gtk_file_dialog_set_modal(dialog.get(), TRUE);
    gtk_file_dialog_set_accept_label(dialog.get(), "_Guardar");
    if (start) gtk_file_dialog_set_initial_folder(dialog.get(), start.get());
    gtk_file_dialog_set_initial_name(dialog.get(), name.c_str());
    gtk_file_dialog_save(
        dialog.get(), parent, waiting_->cancellable.get(),
        +[](GObject* dialog, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Waiting>> waiting(static_cast<std::shared_ptr<Waiting>*>(data));
          GError* error = nullptr;
          auto file = adopt(gtk_file_dialog_save_finish(GTK_FILE_DIALOG(dialog), result, &error));
          // Cancelled or dismissed: nothing is chosen.
          g_clear_error(&error);
          (*waiting)->answer(file.get());
        },
        new std::shared_ptr<Waiting>(waiting_));
    return;
  }
#endif
  auto* dialog = gtk_file_chooser_dialog_new(kTitle, parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancelar",
                                             GTK_RESPONSE_CANCEL, "_Guardar", GTK_RESPONSE_ACCEPT, nullptr);
  waiting_->dialog = dialog;
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  if (start) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.get(), nullptr);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* dialog, int response, gpointer data) {
                     auto* waiting = static_cast<Waiting*>(data);
                     auto file = response == GTK_RESPONSE_ACCEPT
                                     ? adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)))
                                     : GObjectPtr<GFile>();
                     waiting->dialog = nullptr;
                     g_signal_handlers_disconnect_by_data(dialog, data);
                     gtk_window_destroy(GTK_WINDOW(dialog));
                     waiting->answer(file.get());
                   }),
                   waiting_.get());
  gtk_window_present(GTK_WINDOW(dialog));
}

SaveChooser::~SaveChooser() {
  waiting_->chosen = nullptr;
  // The file dialog's callback still comes, and lets its share go.
  g_cancellable_cancel(waiting_->cancellable.get());
  if (waiting_->dialog) {
    g_signal_handlers_disconnect_by_data(waiting_->dialog, waiting_.get());
    gtk_window_destroy(GTK_WINDOW(waiting_->dialog));
  }
}

G_GNUC_END_IGNORE_DEPRECATIONS
