#pragma once

// The processes of the machine as /proc lists them, for tests that look for
// the engine's own among them.

#include <map>
#include <string>

struct Process {
  int parent = 0;
  std::string program;  // the file name of its first argument
};

// Every process by its number.
std::map<int, Process> processes();

// Whether the process was started by this one, at any remove.
bool started_here(const std::map<int, Process>& all, int pid);
