#include "tests/processes.h"

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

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
    std::sscanf(line.c_str() + close + 1, " %*c %d", &process.parent);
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
