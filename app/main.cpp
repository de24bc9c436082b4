#include <memory>

#include "app/form1.h"
#include "app/program.h"
#include "app/start_environment.h"

int main() {
  const auto& storage = set_environment_once();
  PanesMadeFirst panes;
  return run_program([&] { return std::make_unique<Form1>([&] { return panes.next(); }); }, storage.unusable,
                     [&] { panes.make(); });
}
