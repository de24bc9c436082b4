#include "app/start_environment.h"

#include <glib.h>

#include <clocale>

#include "app/spanish.h"
#include "controls/renderer.h"

const engine::SiteStorage& set_environment_once(const EnvironmentChanges& given) {
  // Each part decides from what the earlier ones have set.
  auto set = [](const EnvironmentChanges& changes) {
    for (const auto& variable : changes) g_setenv(variable.name.c_str(), variable.value.c_str(), TRUE);
  };
  set(given);
  set(spanish_environment());
  set(drawing_environment());
  const auto& storage = engine::site_storage();
  set(storage.moved);
  std::setlocale(LC_ALL, "");
  return storage;
}
