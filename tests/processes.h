#pragma once

// The processes of the machine as /proc lists them, for tests that look for
// the engine's own among them.

#include <glib.h>

#include <map>
#include <string>
#include <vector>

struct Process {
  int parent = 0;
  std::string program;  // the file name of its first argument
  long cpu_ticks = 0;   // the processor time it has had, user and system, in clock ticks
};

// Every process by its number.
std::map<int, Process> processes();

// Whether the process was started by this one, at any remove.
bool started_here(const std::map<int, Process>& all, int pid);

// A program a test starts, watched through what it prints. Its end is seen
// while the main loop runs.
class ProgramRun {
 public:
  ProgramRun() = default;
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  // Ends it, killed, if it is still running.
  ~ProgramRun();

  // Starts it with these arguments, in this environment (null: ours); false,
  // with a failure of the test, where it could not be started.
  bool start(const std::vector<std::string>& argv, char** environment = nullptr);
  // Takes in what it has printed since.
  void read();
  // Asks it to end and waits until it has, killing it past the bound.
  void end(int timeout_ms);

  GPid pid = 0;
  std::string out;  // what it printed on its standard output
  std::string err;  // and on its standard error
  bool ended = false;
  int status = -1;  // as waitpid gives it, once ended

 private:
  int out_fd_ = -1;
  int err_fd_ = -1;
  guint watch_ = 0;
};
