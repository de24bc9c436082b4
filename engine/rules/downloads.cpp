#include "engine/rules/downloads.h"

#include <glib.h>

#include <string>

namespace engine {
namespace {

// Most file systems take names of at most 255 bytes, and the engine first
// writes the file as NAME.wkdownload: a longer name makes the download fail.
constexpr size_t kMaxName = 255 - std::char_traits<char>::length(".wkdownload");

// The text cut to at most max bytes, between whole UTF-8 characters.
std::string cut(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  while (max > 0 && (static_cast<unsigned char>(text[max]) & 0xC0) == 0x80) --max;
  return text.substr(0, max);
}

// The last path component, without control characters or leading dots and
// spaces, so a page cannot choose another folder or a hidden file.
std::string plain_name(std::string_view suggested) {
  auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (char c : suggested)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  name.erase(0, name.find_first_not_of(". "));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? "descarga" : name;
}

}  // namespace

std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::string path = folder ? folder : std::string(g_get_home_dir()) + "/Descargas";
  g_mkdir_with_parents(path.c_str(), 0700);
  return path;
}

std::string download_name(std::string_view suggested) { return plain_name(suggested); }

std::string download_path(const std::string& folder, std::string_view suggested,
                          const std::function<bool(const std::string&)>& exists) {
  auto name = plain_name(suggested);
  auto dot = name.rfind('.');
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  auto stem = name.substr(0, dot);
  auto extension = name.substr(dot);
  // An extension too long to keep beside some of the name counts as name.
  if (extension.size() > kMaxName / 2) {
    stem = name;
    extension.clear();
  }
  auto numbered = [&](const std::string& number) {
    return folder + "/" + cut(stem, kMaxName - extension.size() - number.size()) + number + extension;
  };
  auto path = numbered("");
  for (int n = 1; exists(path); ++n) path = numbered(" (" + std::to_string(n) + ")");
  return path;
}

}  // namespace engine
