#include "engine/rules/download_programs.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {
namespace {

// What a desktop runs, or hands to an interpreter, when a file of the name is
// opened, on this desktop or on the one the page may take the user for.
constexpr std::string_view kRunningExtensions[] = {
    "appimage", "bash", "bat", "cmd", "com", "command", "cpl", "csh", "desktop", "exe", "jar", "js",
    "jse",      "ksh",  "lnk", "msi", "msp", "php",     "pif", "pl",  "ps1",     "py",  "pyc", "pyw",
    "rb",       "run",  "scr", "sh",  "tcl", "vbe",     "vbs", "ws",  "wsf",     "zsh"};

// The content types whose default handler runs them, and those derived from them.
constexpr const char* kRunningTypes[] = {"application/x-executable",
                                         "application/x-pie-executable",
                                         "application/x-sharedlib",
                                         "application/x-shellscript",
                                         "application/x-desktop",
                                         "application/x-ms-dos-executable",
                                         "application/x-msdownload",
                                         "application/x-msi",
                                         "application/x-ms-shortcut",
                                         "application/vnd.microsoft.portable-executable",
                                         "application/x-java-archive",
                                         "application/x-appimage",
                                         "application/x-perl",
                                         "text/x-python",
                                         "text/x-python3",
                                         "application/x-ruby",
                                         "application/x-csh",
                                         "application/javascript",
                                         "text/javascript",
                                         "application/x-php",
                                         "text/x-tcl"};

std::string extension_of(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

bool opening_runs(std::string_view name, std::string_view content_type, bool executable) {
  auto extension = extension_of(name);
  if (std::find(std::begin(kRunningExtensions), std::end(kRunningExtensions), extension) !=
      std::end(kRunningExtensions))
    return true;
  std::string type(content_type);
  if (type.empty()) return executable;
  for (const char* running : kRunningTypes)
    if (g_content_type_is_a(type.c_str(), running)) return true;
  // GIO counts every text as one that can be executed, as a script is: one
  // that may be executed is run by the desktop's file manager.
  return executable && g_content_type_can_be_executable(type.c_str());
}

}  // namespace engine
