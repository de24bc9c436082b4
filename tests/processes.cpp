#include "tests/processes.h"

#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "tests/gtk_test_support.h"

std::map<int, Process> processes() {
  std::map<int, Process> all;
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  if (!proc) return all;
  while (const char* name = g_dir_read_name(proc)) {
    int pid = std::atoi(name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    Process process;
    unsigned long user = 0, system = 0;
    std::sscanf(line.c_str() + close + 1, " %*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &process.parent, &user,
                &system);
    process.cpu_ticks = long(user + system);
    std::ifstream cmdline("/proc/" + std::string(name) + "/cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    process.program = first.substr(first.find_last_of('/') + 1);
    all[pid] = process;
  }
  g_dir_close(proc);
  return all;
}

bool started_here(const std::map<int, Process>& all, int pid) {
  for (auto up = all.find(pid); up != all.end() && up->second.parent > 1; up = all.find(up->second.parent))
    if (up->second.parent == getpid()) return true;
  return false;
}

bool ProgramRun::start(const std::vector<std::string>& argv, char** environment) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, args.data(), environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                nullptr, &out_fd_, &err_fd_, &error)) {
    ADD_FAILURE() << argv.front() << ": " << error->message;
    g_error_free(error);
    return false;
  }
  for (int fd : {out_fd_, err_fd_}) g_unix_set_fd_nonblocking(fd, TRUE, nullptr);
  watch_ = g_child_watch_add(
      pid,
      [](GPid, int status, gpointer data) {
        auto* run = static_cast<ProgramRun*>(data);
        run->status = status;
        run->ended = true;
        run->watch_ = 0;
      },
      this);
  return true;
}

void ProgramRun::read() {
  char buffer[4096];
  for (auto [fd, printed] : {std::pair{out_fd_, &out}, std::pair{err_fd_, &err}}) {
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) printed->append(buffer, n);
  }
}

void ProgramRun::end(int timeout_ms) {
  if (!pid) return;
  if (!ended) kill(pid, SIGTERM);
  run_main_loop_until(
      [&] {
        read();
        return ended;
      },
      timeout_ms);
  if (!ended) {
    kill(pid, SIGKILL);
    run_main_loop_until([&] { return ended; });
  }
  read();
}

ProgramRun::~ProgramRun() {
  end(0);
  if (watch_) g_source_remove(watch_);
  for (int fd : {out_fd_, err_fd_})
    if (fd >= 0) close(fd);
  if (pid) g_spawn_close_pid(pid);
}
