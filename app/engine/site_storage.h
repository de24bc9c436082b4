#pragma once

#include <string>

namespace engine {

// Where the engine keeps what sites leave behind (cookies, site storage) and
// its cache, checked once per run.
struct SiteStorage {
  std::string data;
  std::string cache;
  // The first of the two folders that could not be made or written to, empty
  // when both can be used. Site data then lasts only as long as the run.
  std::string unusable;
};

// Makes both folders, readable by the user alone. Where one cannot be used,
// the run's own user folders are moved to a private temporary folder, removed
// at the end of the run: the toolkit and the engine's sandbox cannot start
// on a folder that runs through a file. Called first thing in the run, before
// the toolkit reads the user's folders.
const SiteStorage& site_storage();

}  // namespace engine
