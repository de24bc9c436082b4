#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The user's downloads folder, made if need be: the desktop's, or ~/Descargas
// where it names none.
std::string download_folder();

// The name the page suggested reduced to a plain file name: no folder, no
// hidden file, no control characters.
std::string download_name(std::string_view suggested);

// Where a download is saved: in the folder, under the name the page
// suggested reduced to a plain file name, numbered " (1)", " (2)", ... before
// its extension when that name is taken, so no file is ever overwritten.
std::string download_path(const std::string& folder, std::string_view suggested,
                          const std::function<bool(const std::string&)>& exists);

}  // namespace engine
