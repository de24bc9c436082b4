#include <memory>

#include "app/engine/site_storage.h"
#include "app/engine/webkit_engine.h"
#include "app/form1.h"
#include "app/program.h"
#include "app/spanish.h"

int main() {
  // Before the toolkit reads the user's folders.
  const auto& storage = engine::site_storage();
  use_spanish_texts();
  std::unique_ptr<engine::WebKitEngine> engine;
  int status = run_program(
      [&] {
        engine = std::make_unique<engine::WebKitEngine>();
        return std::make_unique<Form1>([&] { return engine->create_browser(); });
      },
      storage.unusable);
  return status;
}
