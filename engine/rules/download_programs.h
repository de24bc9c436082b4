#pragma once

#include <string_view>

namespace engine {

// Whether the desktop, asked to open a saved file, would run it rather than
// show it: a program, a script, a launcher (.desktop), judged by its name,
// its content type (as GIO names it) and whether it may be executed. Such a
// file is opened only once the user has said so.
bool opening_runs(std::string_view name, std::string_view content_type, bool executable);

}  // namespace engine
