#include "app/spanish.h"

#include <clocale>
#include <cstring>

EnvironmentChanges spanish_environment() {
  EnvironmentChanges changes{{"LANGUAGE", "es"}};
  // gettext ignores LANGUAGE under the plain "C" locale; its UTF-8 twin
  // formats alike and lets the translations through.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    changes.push_back({"LC_ALL", "C.UTF-8"});
  return changes;
}
