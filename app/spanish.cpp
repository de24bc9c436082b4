#include "app/spanish.h"

#include <glib.h>

#include <clocale>
#include <cstring>

void use_spanish_texts() {
  g_setenv("LANGUAGE", "es", TRUE);
  // gettext ignores LANGUAGE under the plain "C" locale; its UTF-8 twin
  // formats alike and lets the translations through.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) {
    g_setenv("LC_ALL", "C.UTF-8", TRUE);
    std::setlocale(LC_ALL, "C.UTF-8");
  }
}
