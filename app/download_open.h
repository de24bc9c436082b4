#pragma once

#include <gtk/gtk.h>

#include <sigc++/functors/slot.h>

#include <functional>
#include <memory>
#include <string>

// What the desktop does with a saved download, asked through the toolkit's
// and GIO's own ways to it, never through a command line made of the file's
// name. Each returns at once; the desktop answers when it will, and
// `failed` hears why it did nothing, unless the user turned it down there.

// Why the desktop did not open a file or its folder.
enum class OpenFailure {
  Gone,           // the file is no longer where it was saved
  NoApplication,  // nothing on the desktop opens its type
  Refused,        // the desktop's own error
};
// Dropped, unheard, once what it is bound to has gone.
using OpenFailed = sigc::slot<void(OpenFailure)>;

// Opens the file with the desktop's application for its type.
void open_on_desktop(GtkWindow* parent, const std::string& path, OpenFailed failed);
// The desktop's file manager, the file selected where it can; its folder
// opened where no file manager answers for selecting.
void show_in_folder(GtkWindow* parent, const std::string& path, OpenFailed failed);
// Whether the desktop would run the file rather than show it, by its name,
// the type of what it holds and its executable bit.
bool opening_would_run(const std::string& path);

// The toolkit's chooser of where to save a download, modal to the window
// and answered while everything goes on: chosen(path) once the user has
// chosen, nothing when the user cancels. It goes, unanswered, with this.
class SaveChooser {
 public:
  SaveChooser(GtkWindow* parent, const std::string& folder, const std::string& name,
              std::function<void(const std::string& path)> chosen);
  ~SaveChooser();
  SaveChooser(const SaveChooser&) = delete;
  SaveChooser& operator=(const SaveChooser&) = delete;

  // The chooser's window title, as the user finds it.
  static constexpr const char* kTitle = "Guardar como";

 private:
  struct Waiting;
  std::shared_ptr<Waiting> waiting_;  // shared with the toolkit's callback
};
