#include "app/spanish.h"

#include <glib.h>
#include <locale.h>

#include <clocale>
#include <string_view>

namespace {

bool plain_c(std::string_view locale) { return locale == "C" || locale == "POSIX"; }

bool c_locale(std::string_view locale) {
  return plain_c(locale) || locale.starts_with("C.") || locale.starts_with("POSIX.");
}

}  // namespace

EnvironmentChanges spanish_environment(const char* messages, const char* user_lc_all,
                                       const std::string& translated_locale) {
  EnvironmentChanges changes{{"LANGUAGE", "es"}};
  const std::string_view current = messages ? messages : "C";
  if (!c_locale(current)) return changes;
  if (translated_locale.empty()) {
    if (plain_c(current)) changes.push_back({"LC_ALL", "C.UTF-8"});
    return changes;
  }
  // LC_ALL would override the messages' own variable: an empty one counts as
  // unset. The other categories keep the user's locale, but in UTF-8, in
  // which the translations' accents can be written.
  if (user_lc_all && *user_lc_all) changes.push_back({"LC_ALL", ""});
  changes.push_back({"LANG", plain_c(current) ? "C.UTF-8" : std::string(current)});
  changes.push_back({"LC_MESSAGES", translated_locale});
  return changes;
}

std::string installed_translated_locale() {
  for (const char* name : {"es_ES.UTF-8", "es_MX.UTF-8", "es_US.UTF-8", "en_US.UTF-8", "en_GB.UTF-8"})
    if (locale_t found = newlocale(LC_MESSAGES_MASK, name, nullptr)) {
      freelocale(found);
      return name;
    }
  return {};
}

EnvironmentChanges spanish_environment() {
  const char* messages = std::setlocale(LC_MESSAGES, "");
  // The answer lives in setlocale's own buffer until its next call.
  const std::string current = messages ? messages : "C";
  return spanish_environment(current.c_str(), g_getenv("LC_ALL"), installed_translated_locale());
}
