#include "tests/screen_reader.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "tests/accessible_reader.h"
#include "tests/gtk_test_support.h"

namespace {
constexpr const char* kSaid = "SPEECH OUTPUT: '";
// What tests/screen_reader.py runs.
constexpr const char* kOrca = "/usr/bin/orca";
// A bound for a reader that never starts, not for a slow one.
constexpr int kStartSeconds = 60;

// English role names, whatever the test's own language.
char** reader_environment() {
  char** env = g_get_environ();
  env = g_environ_setenv(env, "LANG", "C.UTF-8", TRUE);
  env = g_environ_unsetenv(env, "LANGUAGE");
  // Every category, the messages among them, which the program may have
  // moved to a translated locale.
  for (const char* category : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE"})
    env = g_environ_unsetenv(env, category);
  return env;
}

std::string launcher() { return std::string(NORVEX_TESTS_DIR) + "/screen_reader.py"; }
}  // namespace

ScreenReader::ScreenReader() {
  problem_ = accessibility_bus_problem();
  if (!problem_.empty()) return;
  if (!g_file_test(kOrca, G_FILE_TEST_IS_EXECUTABLE)) {
    problem_ = std::string("orca is not installed (no ") + kOrca + ")";
    return;
  }
  char* made = g_dir_make_tmp("norvex-reader-XXXXXX", nullptr);
  folder_ = made;
  g_free(made);
  speech_file_ = folder_ + "/reader.out";
  output_file_ = folder_ + "/reader.log";
  // The reader's own preferences in a folder of its own, a speech server
  // address where none can start, and no echo of the keys pressed. Without a
  // server the reader still writes what it would say.
  char** env = reader_environment();
  env = g_environ_setenv(env, "SPEECHD_ADDRESS", ("unix_socket:" + folder_ + "/no-speech").c_str(), TRUE);
  std::string prefs = folder_ + "/prefs";
  std::string script = launcher();
  // clang-format off
  const char* argv[] = {"/usr/bin/python3", script.c_str(), "--speech-file", speech_file_.c_str(),
                        "--user-prefs",     prefs.c_str(),  "--disable",     "key-echo", nullptr};
  // clang-format on
  GError* error = nullptr;
  int output = g_open(output_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  bool spawned = g_spawn_async_with_fds(nullptr, const_cast<char**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                        nullptr, &pid_, -1, output, output, &error);
  g_close(output, nullptr);
  g_strfreev(env);
  if (!spawned) {
    problem_ = std::string("orca cannot start: ") + error->message;
    g_error_free(error);
    pid_ = 0;
    return;
  }
  g_child_watch_add(
      pid_, [](GPid, int, gpointer ended) { *static_cast<bool*>(ended) = true; }, &ended_);
  run_main_loop_until(
      [&] {
        for (const auto& said : read_new())
          if (said.starts_with("Screen reader on")) running_ = true;
        return running_ || ended_;
      },
      kStartSeconds * 1000);
  if (ended_)
    problem_ = "Orca ended before it started: " + last_words();
  else if (!running_)
    problem_ = "Orca did not start on the accessibility bus within " + std::to_string(kStartSeconds) + " s";
  else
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
  if (folder_.empty()) return;
  g_remove(speech_file_.c_str());
  g_remove(output_file_.c_str());
  std::string command = "rm -rf '" + folder_ + "'";
  g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr);
}

std::vector<std::string> ScreenReader::read_new() {
  gchar* contents = nullptr;
  gsize length = 0;
  std::vector<std::string> said;
  if (!g_file_get_contents(speech_file_.c_str(), &contents, &length, nullptr)) return said;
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
    if (to == std::string::npos) to = line.find("' [", from);  // Orca 48's note of the voices
    if (to == std::string::npos) to = line.rfind('\'');
    if (to != std::string::npos && to >= from) said.push_back(line.substr(from, to - from));
  }
  read_ = end + 1;
  return said;
}

std::string ScreenReader::last_words() const {
  gchar* contents = nullptr;
  std::string last;
  if (g_file_get_contents(output_file_.c_str(), &contents, nullptr, nullptr)) {
    gchar** lines = g_strsplit(contents, "\n", -1);
    for (gchar** line = lines; *line; ++line)
      if (*g_strstrip(*line)) last = *line;
    g_strfreev(lines);
    g_free(contents);
  }
  return last.empty() ? "it said nothing" : last;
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

namespace {
const std::map<std::string, std::string>& role_words() {
  static const auto words = [] {
    std::unique_ptr<char*, decltype(&g_strfreev)> env(reader_environment(), g_strfreev);
    return roles_printed_by({"/usr/bin/python3", launcher(), "--role-words"}, env.get());
  }();
  return words;
}
}  // namespace

std::string ScreenReader::says(const std::string& atspi_constant) {
  auto found = role_words().find(atspi_constant);
  if (found == role_words().end()) throw std::runtime_error("the reader has no word for the role " + atspi_constant);
  return found->second;
}

bool ScreenReader::says_for_a_role(const std::string& word) {
  const auto& words = role_words();
  return std::any_of(words.begin(), words.end(), [&](const auto& role) { return role.second == word; });
}
