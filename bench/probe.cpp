#include "bench/probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_set>

namespace bench {
namespace {

std::vector<int> numeric_entries(const std::string& folder) {
  std::vector<int> numbers;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      char* end = nullptr;
      long n = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0') numbers.push_back(int(n));
    }
    closedir(dir);
  }
  return numbers;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parent in /proc/PID/stat, after the command name, which may hold spaces.
int parent_of(int pid) {
  auto stat = read_all("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  char state = 0;
  int ppid = -1;
  std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid);
  return state == 'Z' ? -1 : ppid;
}

// The fields of /proc/PID/stat after the command name, which may hold
// spaces: [0] is the state, the 3rd field of the file; empty when gone.
std::vector<std::string> stat_fields(int pid) {
  auto stat = read_all("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream text(stat.substr(close + 2));
  for (std::string field; text >> field;) fields.push_back(field);
  return fields;
}
unsigned long long stat_field(const std::vector<std::string>& fields, int number) {
  return size_t(number - 3) < fields.size() ? std::strtoull(fields[number - 3].c_str(), nullptr, 10) : 0;
}

std::string comm_of(int pid) {
  auto name = read_all("/proc/" + std::to_string(pid) + "/comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

}  // namespace

gint64 now_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return gint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool run_until(const std::function<bool()>& done, int timeout_ms) {
  bool timed_out = false;
  guint timer = g_timeout_add(
      guint(timeout_ms),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
  return done();
}

void run_for(int ms) {
  run_until([] { return false; }, ms);
}

std::vector<int> process_tree() {
  std::multimap<int, int> children;
  for (int pid : numeric_entries("/proc")) children.emplace(parent_of(pid), pid);
  std::vector<int> tree{int(getpid())};
  for (size_t i = 0; i < tree.size(); ++i) {
    auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

std::vector<ProcessStart> tree_starts() {
  static const long ticks_per_second = sysconf(_SC_CLK_TCK);
  // Start times count from boot; the monotonic clock's zero is set apart from it.
  timespec boot{}, monotonic{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_MONOTONIC, &monotonic);
  const gint64 boot_to_monotonic_us =
      (gint64(boot.tv_sec) - monotonic.tv_sec) * 1000000 + (boot.tv_nsec - monotonic.tv_nsec) / 1000;
  std::vector<ProcessStart> starts;
  for (int pid : process_tree()) {
    auto fields = stat_fields(pid);
    if (pid == getpid() || fields.empty()) continue;
    auto started = gint64(stat_field(fields, 22));
    starts.push_back({pid, comm_of(pid), started * 1000000 / ticks_per_second - boot_to_monotonic_us});
  }
  return starts;
}

std::vector<ProcessMemory> tree_pss() {
  std::vector<ProcessMemory> result;
  for (int pid : process_tree()) {
    auto base = "/proc/" + std::to_string(pid);
    std::istringstream rollup(read_all(base + "/smaps_rollup"));
    long pss = -1;
    for (std::string line; std::getline(rollup, line);)
      if (line.rfind("Pss:", 0) == 0) pss = std::strtol(line.c_str() + 4, nullptr, 10);
    if (pss >= 0) result.push_back({pid, comm_of(pid), pss});
  }
  return result;
}

long tree_resident_once_kib() {
  // Page frame numbers from /proc/PID/pagemap (they read as 0 without
  // CAP_SYS_ADMIN): a page that several processes of the tree map is counted
  // once, and pages shared with programs outside the tree count in full, so
  // the figure does not move with what else runs on the machine.
  std::unordered_set<unsigned long long> frames;
  bool any_frame = false;
  for (int pid : process_tree()) {
    auto base = "/proc/" + std::to_string(pid);
    int pagemap = open((base + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) continue;
    std::istringstream maps(read_all(base + "/smaps"));
    unsigned long long start = 0, end = 0;
    std::vector<unsigned long long> entries;
    for (std::string line; std::getline(maps, line);) {
      unsigned long long a, b;
      if (std::sscanf(line.c_str(), "%llx-%llx ", &a, &b) == 2 && line.find(':') > line.find(' ')) {
        start = a, end = b;
        continue;
      }
      if (line.rfind("Rss:", 0) != 0 || std::strtol(line.c_str() + 4, nullptr, 10) == 0) continue;
      const unsigned long long page = 4096;
      for (unsigned long long at = start; at < end;) {
        size_t count = std::min<unsigned long long>((end - at) / page, 65536);
        entries.resize(count);
        ssize_t got = pread(pagemap, entries.data(), count * 8, off_t(at / page * 8));
        if (got <= 0) break;
        for (size_t i = 0; i < size_t(got) / 8; ++i) {
          if (!(entries[i] >> 63)) continue;  // not present
          unsigned long long frame = entries[i] & ((1ULL << 55) - 1);
          any_frame |= frame != 0;
          frames.insert(frame);
        }
        at += (unsigned long long)(got / 8) * page;
      }
    }
    close(pagemap);
  }
  return any_frame ? long(frames.size() * 4) : -1;
}

CpuSnapshot cpu_snapshot() {
  CpuSnapshot snapshot;
  static const long ticks_per_second = sysconf(_SC_CLK_TCK);
  for (int pid : process_tree()) {
    auto base = "/proc/" + std::to_string(pid);
    auto fields = stat_fields(pid);
    if (fields.empty()) continue;
    unsigned long long utime = stat_field(fields, 14), stime = stat_field(fields, 15);
    auto& process = snapshot[pid];
    process.total_ns = (long long)(utime + stime) * 1'000'000'000LL / ticks_per_second;
    for (int tid : numeric_entries(base + "/task"))
      process.threads[tid] =
          std::strtoll(read_all(base + "/task/" + std::to_string(tid) + "/schedstat").c_str(), nullptr, 10);
  }
  return snapshot;
}

std::string thread_name(int pid, int tid) {
  auto base = "/proc/" + std::to_string(pid);
  auto strip = [](std::string name) { return name.substr(0, name.find('\n')); };
  return strip(read_all(base + "/comm")) + "[" + std::to_string(pid) + "]/" +
         strip(read_all(base + "/task/" + std::to_string(tid) + "/comm")) + "[" + std::to_string(tid) + "]";
}

double cpu_ms_between(const CpuSnapshot& before, const CpuSnapshot& after) {
  // Per thread, schedstat counts nanoseconds, but a thread that ended takes
  // its count with it; the process's own total keeps it, in 10 ms ticks.
  // The fine count is used unless the coarse one shows time it lost.
  const long long tick_ns = 1'000'000'000LL / sysconf(_SC_CLK_TCK);
  long long total = 0;
  for (const auto& [pid, now] : after) {
    auto was = before.find(pid);
    long long fine = 0, coarse = now.total_ns;
    for (const auto& [tid, ns] : now.threads) {
      long long earlier = 0;
      if (was != before.end())
        if (auto t = was->second.threads.find(tid); t != was->second.threads.end()) earlier = t->second;
      fine += ns - earlier;
    }
    if (was != before.end()) coarse -= was->second.total_ns;
    total += coarse - fine > 2 * tick_ns ? coarse : fine;
  }
  return double(total) / 1e6;
}

void report(const std::string& key, double value) {
  std::printf("%s %.15g\n", key.c_str(), value);
  std::fflush(stdout);
}

void report_text(const std::string& key, const std::string& text) {
  std::printf("%s %s\n", key.c_str(), text.c_str());
  std::fflush(stdout);
}

void report_tree_pss(const std::string& prefix) {
  long total = 0, ui = 0, web = 0, network = 0, other = 0;
  for (const auto& p : tree_pss()) {
    total += p.pss_kib;
    if (p.pid == getpid())
      ui += p.pss_kib;
    else if (p.name.rfind("WebKitWebProc", 0) == 0)
      web += p.pss_kib;
    else if (p.name.rfind("WebKitNetwork", 0) == 0)
      network += p.pss_kib;
    else
      other += p.pss_kib;
  }
  report(prefix + "_total", double(total));
  report(prefix + "_ui", double(ui));
  report(prefix + "_web", double(web));
  report(prefix + "_network", double(network));
  report(prefix + "_other", double(other));
  report(prefix + "_once", double(tree_resident_once_kib()));
}

double idle_cpu_ms(int ms) {
  auto before = cpu_snapshot();
  run_for(ms);
  return cpu_ms_between(before, cpu_snapshot());
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Options::Options(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) continue;
    auto equals = arg.find('=');
    if (equals == std::string::npos)
      values_.emplace_back(arg.substr(2), "1");
    else
      values_.emplace_back(arg.substr(2, equals - 2), arg.substr(equals + 1));
  }
}

std::string Options::get(const std::string& name, const std::string& fallback) const {
  for (const auto& [key, value] : values_)
    if (key == name) return value;
  return fallback;
}

int Options::get_int(const std::string& name, int fallback) const {
  auto value = get(name);
  return value.empty() ? fallback : std::atoi(value.c_str());
}

}  // namespace bench
