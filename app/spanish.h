#pragma once

#include <string>

#include "controls/environment.h"

// The whole program speaks Spanish, including the texts of the toolkit and of
// the web engine (context menus, built-in dialogs), whatever the user's
// language: the variables that say so, for the start to set before the
// toolkit starts; the engine's processes inherit them.
EnvironmentChanges spanish_environment();

// The rule itself. LANGUAGE=es names the translations, but gettext ignores it
// under the C locales: under plain "C" and "POSIX" always, and under
// "C.UTF-8" as well from glibc 2.41 on. From the messages' locale the user's
// variables give (what setlocale(LC_MESSAGES, "") answers), the user's LC_ALL
// (null when unset), and a locale installed here under which it is read (empty
// when there is none): with one, the messages move to it alone, every other
// category staying the user's, in UTF-8; without one, all of them move to
// "C.UTF-8", which formats as "C" does, and where older glibc reads LANGUAGE.
EnvironmentChanges spanish_environment(const char* messages, const char* user_lc_all,
                                       const std::string& translated_locale);

// The first of the locales that gettext reads LANGUAGE under (a Spanish one
// first) that is installed here, or empty when none is.
std::string installed_translated_locale();
