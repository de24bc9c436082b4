#include <gtkmm/application.h>

#include <memory>

#include "app/engine/webkit_engine.h"
#include "app/form1.h"
#include "app/spanish.h"
#include "app/style.h"

int main() {
  use_spanish_texts();
  // Each run is independent: its own window and its own history.
  auto app = Gtk::Application::create("org.norvex.Explorer", Gio::Application::Flags::NON_UNIQUE);
  std::unique_ptr<engine::WebKitEngine> engine;
  std::unique_ptr<Form1> form1;
  app->signal_activate().connect([&] {
    install_style();
    engine = std::make_unique<engine::WebKitEngine>();
    form1 = std::make_unique<Form1>([&] { return engine->create_browser(); });
    app->add_window(*form1);
    form1->present();
  });
  // The program reads no command line.
  int status = app->run();
  form1.reset();
  return status;
}
