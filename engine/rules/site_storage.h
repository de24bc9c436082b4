#pragma once

#include <string>

#include "controls/environment.h"

namespace engine {

// Where the engine keeps what sites leave behind (cookies, site storage) and
// its cache, checked once per run.
struct SiteStorage {
  std::string data;
  std::string cache;
  // The first of the two folders that could not be made or written to, empty
  // when both can be used. Site data then lasts only as long as the run.
  std::string unusable;
  // The user's base folders moved to the run's temporary folder, for the
  // start to set before the toolkit reads them.
  EnvironmentChanges moved;
};

// Makes both folders, readable by the user alone. Where one cannot be used,
// the run's own user folders move to a private temporary folder, removed at
// the end of the run: the toolkit and the engine's sandbox cannot start on a
// folder that runs through a file. Decided once, at the start, before the
// toolkit reads the user's folders.
const SiteStorage& site_storage();

// Makes the folder, or narrows it, for the user alone; true if a file can be
// written into it.
bool make_private_folder(const std::string& path);

}  // namespace engine
