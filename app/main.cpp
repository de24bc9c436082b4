#include <memory>

#include "app/form1.h"
#include "app/program.h"
#include "app/spanish.h"
#include "engine/site_storage.h"

int main() {
  // Before the toolkit reads the user's folders.
  const auto& storage = engine::site_storage();
  use_spanish_texts();
  PanesMadeFirst panes;
  return run_program([&] { return std::make_unique<Form1>([&] { return panes.next(); }); }, storage.unusable,
                     [&] { panes.make(); });
}
