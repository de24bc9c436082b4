#include "tests/screen_reader.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "tests/gtk_test_support.h"

namespace {
constexpr const char* kSaid = "SPEECH OUTPUT: '";
}  // namespace

ScreenReader::ScreenReader() {
  char* made = g_dir_make_tmp("norvex-reader-XXXXXX", nullptr);
  folder_ = made;
  g_free(made);
  debug_file_ = folder_ + "/reader.out";
  // English role names, the reader's own preferences in a folder of its own,
  // a speech server address where none can start, and no echo of the keys
  // pressed. Without a server the reader still writes what it would say.
  char** env = g_get_environ();
  env = g_environ_setenv(env, "LANG", "C.UTF-8", TRUE);
  env = g_environ_setenv(env, "SPEECHD_ADDRESS", ("unix_socket:" + folder_ + "/no-speech").c_str(), TRUE);
  env = g_environ_unsetenv(env, "LANGUAGE");
  env = g_environ_unsetenv(env, "LC_ALL");
  std::string prefs = folder_ + "/prefs";
  std::string launcher = std::string(NORVEX_TESTS_DIR) + "/screen_reader.py";
  // clang-format off
  const char* argv[] = {"/usr/bin/python3", launcher.c_str(),   "--replace", "--user-prefs", prefs.c_str(),
                        "--debug-file",     debug_file_.c_str(), "--disable", "key-echo",     nullptr};
  // clang-format on
  GError* error = nullptr;
  if (!g_spawn_async(
          nullptr, const_cast<char**>(argv), env,
          static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
          nullptr, nullptr, &pid_, &error)) {
    ADD_FAILURE() << "the screen reader cannot start: " << error->message;
    g_error_free(error);
    g_strfreev(env);
    return;
  }
  g_strfreev(env);
  g_child_watch_add(
      pid_, [](GPid, int, gpointer ended) { *static_cast<bool*>(ended) = true; }, &ended_);
  run_main_loop_until(
      [&] {
        for (const auto& said : read_new())
          if (said.starts_with("Screen reader on")) running_ = true;
        return running_ || ended_;
      },
      60000);
  heard();
}

ScreenReader::~ScreenReader() {
  if (pid_) {
    if (!ended_) kill(pid_, SIGTERM);
    run_main_loop_until([&] { return ended_; }, 10000);
    if (!ended_) kill(pid_, SIGKILL);
    run_main_loop_until([&] { return ended_; }, 5000);
    g_spawn_close_pid(pid_);
  }
  g_remove(debug_file_.c_str());
  std::string command = "rm -rf '" + folder_ + "'";
  g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr);
}

std::vector<std::string> ScreenReader::read_new() {
  gchar* contents = nullptr;
  gsize length = 0;
  std::vector<std::string> said;
  if (!g_file_get_contents(debug_file_.c_str(), &contents, &length, nullptr)) return said;
  std::string text(contents, length);
  g_free(contents);
  // Only whole lines: the reader may be writing the last one.
  size_t end = text.rfind('\n');
  if (end == std::string::npos || end < read_) return said;
  for (size_t start = read_; start < end;) {
    size_t stop = text.find('\n', start);
    std::string line = text.substr(start, stop - start);
    start = stop + 1;
    auto at = line.find(kSaid);
    if (at == std::string::npos) continue;
    // The utterance ends where the reader's note of the voice begins.
    auto from = at + std::string(kSaid).size();
    auto to = line.find("'{", from);
    if (to == std::string::npos) to = line.find("' {", from);
    if (to == std::string::npos) to = line.rfind('\'');
    if (to != std::string::npos && to >= from) said.push_back(line.substr(from, to - from));
  }
  read_ = end + 1;
  return said;
}

std::vector<std::string> ScreenReader::heard() {
  std::vector<std::string> said;
  // Silent for a second: it has said all it had to say.
  gint64 quiet_since = g_get_monotonic_time();
  run_main_loop_until(
      [&] {
        auto now = read_new();
        if (!now.empty()) quiet_since = g_get_monotonic_time();
        said.insert(said.end(), now.begin(), now.end());
        return g_get_monotonic_time() - quiet_since > 1000000;
      },
      10000);
  return said;
}

std::vector<std::string> ScreenReader::after_keys(const std::string& keys) {
  xdotool({"key", keys});
  return heard();
}
