#include <glib.h>
#include <gtest/gtest.h>

#include "app/spanish.h"

namespace {

TEST(SpanishEnvironment, TheToolkitsTextsAreReadInSpanishUnderEveryLocale) {
  struct Case {
    const char* messages;
    const char* user_lc_all;
    const char* translated_locale;
    EnvironmentChanges changes;
  };
  const EnvironmentVariable language{"LANGUAGE", "es"};
  // clang-format off
  const Case cases[] = {
      // A locale gettext reads LANGUAGE under is kept whole.
      {"es_ES.UTF-8", nullptr,       "es_ES.UTF-8", {language}},
      {"de_DE.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", {language}},
      // Under a C locale the messages alone move, the rest stays in UTF-8.
      {"C",           nullptr,       "es_ES.UTF-8", {language, {"LANG", "C.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}},
      {"POSIX",       "POSIX",       "es_ES.UTF-8", {language, {"LC_ALL", ""}, {"LANG", "C.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}},
      {"C.UTF-8",     nullptr,       "en_US.UTF-8", {language, {"LANG", "C.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}},
      {"C.utf8",      "C.utf8",      "es_ES.UTF-8", {language, {"LC_ALL", ""}, {"LANG", "C.utf8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}},
      {"C",           "",            "es_ES.UTF-8", {language, {"LANG", "C.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}},
      // With none installed, C.UTF-8, where older glibc reads LANGUAGE.
      {"C",           nullptr,       "",            {language, {"LC_ALL", "C.UTF-8"}}},
      {"C.UTF-8",     nullptr,       "",            {language}},
      {nullptr,       nullptr,       "",            {language, {"LC_ALL", "C.UTF-8"}}},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(spanish_environment(c.messages, c.user_lc_all, c.translated_locale), c.changes)
        << (c.messages ? c.messages : "unset") << " / " << (c.user_lc_all ? c.user_lc_all : "unset") << " / "
        << c.translated_locale;
}

// The tests' main set the program's environment: the toolkit's own texts
// come out in Spanish here, whatever locale the tests were started under.
TEST(SpanishEnvironment, TheToolkitSpeaksSpanish) { EXPECT_STREQ(g_dgettext("gtk40", "_Cancel"), "_Cancelar"); }

}  // namespace
