#pragma once

#include "controls/environment.h"
#include "engine/rules/site_storage.h"

// Sets everything the program puts into its environment, at once: first
// what the caller gives (a test run's own folders), then the language, how
// the windows and the pages are drawn, and the user's folders moved where
// the pages' data could not be kept; then the locale follows. Call it first
// thing in main, before anything starts a thread (the toolkit, GLib, the
// engine, the pictures' decoder): nothing changes the environment after it.
// Gives where the pages' data is kept, decided on the way.
const engine::SiteStorage& set_environment_once(const EnvironmentChanges& given = {});
