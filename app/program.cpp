#include "app/program.h"

#include <gdkmm/display.h>
#include <glib-unix.h>
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/messagedialog.h>

#include <malloc.h>

#include <csignal>
#include <vector>

#include "app/form1.h"
#include "controls/pictures.h"
#include "controls/renderer.h"
#include "controls/style.h"

namespace {
constexpr const char* kApplicationId = "org.norvex.Explorer";

void tell_data_not_kept(Gtk::Window& parent, const std::string& folder) {
  auto* notice = new Gtk::MessageDialog(parent, "Los datos de las páginas no se guardarán", false,
                                        Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
  notice->set_secondary_text("No se puede usar la carpeta «" + folder +
                             "». Mientras el programa esté abierto, las cookies y lo que guardan las páginas "
                             "se quedan en memoria, y se pierden al cerrarlo.");
  notice->signal_response().connect([notice](int) { delete notice; });
  notice->present();
}
}  // namespace

void PanesMadeFirst::make() {
  engine_ = std::make_unique<engine::WebKitEngine>();
  for (int pane = 0; pane < 2; ++pane) panes_.push_back(engine_->create_browser());
}

std::unique_ptr<engine::Browser> PanesMadeFirst::next() {
  auto pane = std::move(panes_.front());
  panes_.erase(panes_.begin());
  return pane;
}

int run_program(const std::function<std::unique_ptr<Form1>()>& create_main_window,
                const std::string& unusable_data_folder, const std::function<void()>& toolkit_up) {
  // The window's few threads (the toolkit's, the engine's, the pictures'
  // decoder) allocate little of their own: each would have an arena of its
  // own in the C library, and keep what it freed there for the whole run.
  mallopt(M_ARENA_MAX, 1);
  // Named after the application id, the window's class matches the desktop entry.
  Glib::set_prgname(kApplicationId);
  decode_ahead({Form1Pictures::kAtStart.begin(), Form1Pictures::kAtStart.end()});
  // Each run is independent: its own window and its own history.
  auto app = Gtk::Application::create(kApplicationId, Gio::Application::Flags::NON_UNIQUE);
  if (toolkit_up) toolkit_up();
  std::unique_ptr<Form1> form1;
  app->signal_activate().connect([&] {
    choose_renderer();
    install_style();
    // The icon is built in as well as installed, so an uninstalled build shows it too.
    Gtk::IconTheme::get_for_display(Gdk::Display::get_default())
        ->add_resource_path("/org/norvex/explorer/icons/hicolor");
    Gtk::Window::set_default_icon_name(kApplicationId);
    form1 = create_main_window();
    app->add_window(*form1);
    form1->present();
    if (!unusable_data_folder.empty()) tell_data_not_kept(*form1, unusable_data_folder);
  });
  // Asked to end by the session or a terminal, the program ends as if its
  // window were closed, leaving nothing of the run behind.
  std::vector<guint> ending;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    ending.push_back(g_unix_signal_add(
        signal,
        [](gpointer app) -> gboolean {
          static_cast<Gtk::Application*>(app)->quit();
          return G_SOURCE_CONTINUE;
        },
        app.get()));
  // The program reads no command line.
  int status = app->run();
  for (guint source : ending) g_source_remove(source);
  form1.reset();
  return status;
}
