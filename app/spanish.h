#pragma once

#include "controls/environment.h"

// The whole program speaks Spanish, including the texts of the toolkit and of
// the web engine (context menus, built-in dialogs), whatever the user's
// language: the variables that say so, for the start to set before the
// toolkit starts; the engine's processes inherit them.
EnvironmentChanges spanish_environment();
