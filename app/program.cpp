#include "app/program.h"

#include <gtkmm/application.h>

#include "app/form1.h"
#include "app/style.h"

int run_program(const std::function<std::unique_ptr<Form1>()>& create_main_window) {
  // Each run is independent: its own window and its own history.
  auto app = Gtk::Application::create("org.norvex.Explorer", Gio::Application::Flags::NON_UNIQUE);
  std::unique_ptr<Form1> form1;
  app->signal_activate().connect([&] {
    install_style();
    form1 = create_main_window();
    app->add_window(*form1);
    form1->present();
  });
  // The program reads no command line.
  int status = app->run();
  form1.reset();
  return status;
}
