// The program as it runs, but starting both panes on the address given:
// "listo" is printed once both have reached it. For tests of whole runs.
#include <cstdio>

#include "app/form1.h"
#include "app/program.h"
#include "app/start_environment.h"
#include "tests/gl_driver.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto& storage = set_environment_once();
  keep_gl_driver_loaded();
  PanesMadeFirst panes;
  int arrived = 0;
  return run_program(
      [&] {
        auto form = std::make_unique<Form1>([&] { return panes.next(); }, argv[1]);
        for (auto* browser : {form->WebBrowser1.get(), form->WebBrowser2.get()})
          browser->signal_NavigateComplete2().connect([&](engine::Browser&, const Glib::ustring&) {
            if (++arrived == 2) {
              std::puts("listo");
              std::fflush(stdout);
            }
          });
        return form;
      },
      storage.unusable, [&] { panes.make(); });
}
