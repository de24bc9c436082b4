#include "engine/rules/site_storage.h"

#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

namespace engine {

bool make_private_folder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0 || g_chmod(path.c_str(), 0700) != 0) return false;
  std::string probe = path + "/.prueba-XXXXXX";
  int fd = g_mkstemp_full(probe.data(), O_RDWR, 0600);
  if (fd < 0) return false;
  close(fd);
  g_unlink(probe.c_str());
  return true;
}

namespace {

// The folder under one of the user's base folders, as the toolkit reads it:
// the variable if set, else its default under the home folder.
std::string app_folder(const char* variable, const char* fallback) {
  const char* base = g_getenv(variable);
  std::string folder = base && *base ? base : std::string(g_get_home_dir()) + fallback;
  return folder + "/norvex-explorer";
}

// The run's temporary user folders, removed whole when the run ends.
struct TemporaryFolders {
  std::string root;
  ~TemporaryFolders() {
    if (root.empty()) return;
    nftw(
        root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return g_remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
};

SiteStorage prepare() {
  struct Base {
    const char* variable;
    const char* fallback;
    std::string SiteStorage::*folder;
  };
  static const Base kBases[] = {{"XDG_DATA_HOME", "/.local/share", &SiteStorage::data},
                                {"XDG_CACHE_HOME", "/.cache", &SiteStorage::cache}};
  static TemporaryFolders temporary;
  SiteStorage storage;
  for (const auto& base : kBases) {
    std::string folder = app_folder(base.variable, base.fallback);
    if (!make_private_folder(folder)) {
      if (storage.unusable.empty()) storage.unusable = folder;
      if (temporary.root.empty()) {
        g_autofree char* root = g_dir_make_tmp("norvex-explorer-XXXXXX", nullptr);
        if (!root) continue;
        temporary.root = root;
      }
      std::string moved = temporary.root + "/" + base.variable;
      storage.moved.push_back({base.variable, moved});
      folder = moved + "/norvex-explorer";
      make_private_folder(folder);
    }
    storage.*base.folder = folder;
  }
  return storage;
}

}  // namespace

const SiteStorage& site_storage() {
  static const SiteStorage storage = prepare();
  return storage;
}

}  // namespace engine
