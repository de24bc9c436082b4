#pragma once

// What the two programs under measurement share: waiting on the main loop
// without spinning, and reading the cost of their process tree from /proc.
// Results go to stdout as "key value" lines for the runner.

#include <glib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in microseconds, comparable across processes.
gint64 now_us();

// Iterates the default main context until done() or the timeout; blocks in
// between, so waiting costs no CPU. Returns done().
bool run_until(const std::function<bool()>& done, int timeout_ms);
void run_for(int ms);

// This process and every process it started, directly or not.
std::vector<int> process_tree();

struct ProcessMemory {
  int pid;
  std::string name;  // from /proc/PID/comm
  long pss_kib;
};
std::vector<ProcessMemory> tree_pss();

// CPU time so far of every process of the tree and of each of its threads.
struct ProcessCpu {
  long long total_ns = 0;            // all threads, ended ones too; 10 ms steps
  std::map<int, long long> threads;  // live threads, nanoseconds
};
using CpuSnapshot = std::map<int, ProcessCpu>;
CpuSnapshot cpu_snapshot();
// "process[pid]/thread[tid]", from their /proc names.
std::string thread_name(int pid, int tid);
// CPU time of the tree between the two snapshots, in milliseconds.
double cpu_ms_between(const CpuSnapshot& before, const CpuSnapshot& after);

// When each process of the tree other than this one started, as now_us()
// gives it (to 10 ms, the kernel's tick), with its /proc name.
struct ProcessStart {
  int pid;
  std::string name;
  gint64 started_us;
};
std::vector<ProcessStart> tree_starts();

// One result line: "key value".
void report(const std::string& key, double value);
void report_text(const std::string& key, const std::string& text);

// Resident memory of the tree with every page counted once (KiB), or -1
// where page frames cannot be read.
long tree_resident_once_kib();

// Memory of the tree, as pss_total, pss_ui, pss_web, pss_network, pss_other and
// pss_once, the tree's resident pages counted once (KiB).
void report_tree_pss(const std::string& prefix);

// CPU time of the tree over the next ms of idle main loop, as milliseconds.
double idle_cpu_ms(int ms);

double median(std::vector<double> values);

// Command-line options "--name=value".
class Options {
 public:
  Options(int argc, char** argv);
  std::string get(const std::string& name, const std::string& fallback = "") const;
  int get_int(const std::string& name, int fallback) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace bench
