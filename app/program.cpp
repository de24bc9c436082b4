#include "app/program.h"

#include <gdkmm/display.h>
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>
#include <gtkmm/icontheme.h>

#include "app/form1.h"
#include "controls/renderer.h"
#include "controls/style.h"

namespace {
constexpr const char* kApplicationId = "org.norvex.Explorer";
}  // namespace

int run_program(const std::function<std::unique_ptr<Form1>()>& create_main_window) {
  // Named after the application id, the window's class matches the desktop entry.
  Glib::set_prgname(kApplicationId);
  // Each run is independent: its own window and its own history.
  auto app = Gtk::Application::create(kApplicationId, Gio::Application::Flags::NON_UNIQUE);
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
  });
  // The program reads no command line.
  int status = app->run();
  form1.reset();
  return status;
}
