// Runs every figure for our program and for the baseline, each one in fresh
// processes, against pages on a loopback server of its own, and writes the
// table of medians and ratios.
#include <fcntl.h>
#include <libsoup/soup.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/probe.h"

namespace {

// ---------------------------------------------------------------- pages

std::string page(const std::string& title, const std::string& colour, int paragraphs) {
  std::string html = "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + title +
                     "</title></head><body style=\"margin:8px;font:15px sans-serif;background:" + colour + "\"><h1>" +
                     title + "</h1>";
  for (int i = 1; i <= paragraphs; ++i)
    html += "<p>Párrafo " + std::to_string(i) + " de la página " + title +
            ": texto de prueba servido desde esta misma máquina.</p>";
  return html + "</body></html>";
}

// An HTTP server on 127.0.0.1 running on a thread of its own, so that it
// answers while the runner waits on the programs under measurement.
class Server {
 public:
  Server() {
    pages_["/a.html"] = page("Página A", "#fff8e0", 3);
    pages_["/b.html"] = page("Página B", "#e0f0ff", 3);
    pages_["/scroll-a.html"] = page("Larga A", "#fff8e0", 400);
    pages_["/scroll-b.html"] = page("Larga B", "#e0f0ff", 400);
    pages_["/nav-a.html"] = page("Destino A", "#f0fff0", 3);
    pages_["/nav-b.html"] = page("Destino B", "#fff0f0", 3);
    // Rewrites its address (the part after #) as fast as the page can run.
    pages_["/rewrite.html"] = page("Inquieta", "#f8f8f8", 3) +
                              "<script>let n = 0; const c = new MessageChannel();"
                              "c.port1.onmessage = () => { location.hash = String(++n); c.port2.postMessage(0); };"
                              "c.port2.postMessage(0);</script>";
    // The same with addresses of half a megabyte, rewritten in place.
    pages_["/rewrite-long.html"] =
        page("Inquieta y larga", "#f8f8f8", 3) +
        "<script>let n = 0; const tail = 'x'.repeat(512 * 1024); const c = new MessageChannel();"
        "c.port1.onmessage = () => { history.replaceState(null, '', '?' + ++n + tail); c.port2.postMessage(0); };"
        "c.port2.postMessage(0);</script>";
    std::promise<int> port;
    auto listening = port.get_future();
    thread_ = std::thread([this, &port] { serve(port); });
    port_ = listening.get();
  }
  ~Server() {
    g_main_loop_quit(loop_);
    thread_.join();
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  // When each path was first asked for since the last call, for the timeline.
  std::map<std::string, gint64> take_first_requests() {
    std::lock_guard<std::mutex> lock(requests_mutex_);
    return std::exchange(first_requests_, {});
  }

 private:
  void serve(std::promise<int>& port) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    SoupServer* server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server, nullptr, &Server::handle, this, nullptr);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GError* error = nullptr;
    if (!soup_server_listen(server, address, SoupServerListenOptions(0), &error)) {
      std::fprintf(stderr, "cannot listen on loopback: %s\n", error->message);
      std::exit(1);
    }
    g_object_unref(address);
    g_object_unref(loopback);
    GSList* uris = soup_server_get_uris(server);
    port.set_value(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    g_main_loop_run(loop_);
    soup_server_disconnect(server);
    g_object_unref(server);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<Server*>(data);
    {
      std::lock_guard<std::mutex> lock(self->requests_mutex_);
      self->first_requests_.emplace(path, bench::now_us());
    }
    // Every run fetches every page from here, never from the engine's disk cache.
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
    // "/page/N.html": as many different pages as a run asks for.
    int number = 0;
    char end = 0;
    if (std::sscanf(path, "/page/%d.htm%c", &number, &end) == 2 && end == 'l') {
      auto text = page("Página " + std::to_string(number), number % 2 ? "#fff8e0" : "#e0f0ff", 20);
      soup_server_message_set_status(message, 200, nullptr);
      soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
      return;
    }
    auto it = self->pages_.find(path);
    if (it == self->pages_.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    soup_server_message_set_status(message, 200, nullptr);
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_STATIC, it->second.data(),
                                     it->second.size());
  }

  std::map<std::string, std::string> pages_;
  std::mutex requests_mutex_;
  std::map<std::string, gint64> first_requests_;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  int port_ = 0;
};

// ---------------------------------------------------------------- processes

using Results = std::map<std::string, std::string>;

// Every process left over from a run is ours to reap: the runner is the
// subreaper of the whole tree.
void reap_everything() {
  gint64 deadline = bench::now_us() + 5'000'000;
  for (;;) {
    pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid < 0 && errno == ECHILD) return;
    if (pid > 0) continue;
    if (bench::now_us() > deadline) {
      // Still there long after the program ended: end them one by one.
      for (int left : bench::process_tree())
        if (left != getpid()) kill(left, SIGKILL);
      deadline = bench::now_us() + 5'000'000;
    }
    g_usleep(20'000);
  }
}

double load_min = 1e9, load_max = 0;

// The machine's 1-minute load average, kept for the results.
void note_load() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  load_min = std::min(load_min, load);
  load_max = std::max(load_max, load);
}

// How both programs are asked to draw: GTK's renderer (GSK_RENDERER) and the
// engine's compositing (WEBKIT_DISABLE_COMPOSITING_MODE), each unset when empty.
struct Drawing {
  std::string name;
  std::string renderer;
  std::string disable_compositing;
  bool targets;  // whether the targets apply: the drawing our program picks
  std::string description;
};

// clang-format off
const std::vector<Drawing> kDrawings = {
    {"cpu", "cairo", "1", true,
     "GTK's cairo renderer and pages without the engine's GL compositing for both: what our program picks itself "
     "where the display's GL is software"},
    {"engine", "cairo", "0", false, "GTK's cairo renderer and the engine's default, pages composited with GL, for both"},
    {"own", "", "", true, "nothing set: each program draws the way it picks itself"},
    {"gl", "ngl", "1", false, "GTK's GL renderer, on whatever GL the display has, and pages without the engine's GL "
     "compositing, for both"},
};
// clang-format on

// The runner's own environment with a variable set, or left out where the value is empty.
gchar** set_or_unset(gchar** environment, const char* name, const std::string& value) {
  return value.empty() ? g_environ_unsetenv(environment, name)
                       : g_environ_setenv(environment, name, value.c_str(), TRUE);
}

struct Subject {
  std::string name;
  std::string program;
  std::string home;   // XDG folders of this subject
  std::string extra;  // one more argument, for trying the runner out quickly
};

// Starts the program, reads its "key value" lines until it ends, and gives
// them back with "spawn_us", the moment just before the process was created.
Results run_process_once(const Subject& subject, const std::vector<std::string>& arguments, const Drawing& drawing,
                         const std::string& log_path) {
  note_load();
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args{subject.program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  if (!subject.extra.empty()) args.push_back(subject.extra);
  // Made before the fork: the child of a process with threads only execs.
  gchar** environment = g_get_environ();
  environment = set_or_unset(environment, "GSK_RENDERER", drawing.renderer);
  environment = set_or_unset(environment, "WEBKIT_DISABLE_COMPOSITING_MODE", drawing.disable_compositing);
  environment = g_environ_setenv(environment, "XDG_DATA_HOME", (subject.home + "/data").c_str(), TRUE);
  environment = g_environ_setenv(environment, "XDG_CACHE_HOME", (subject.home + "/cache").c_str(), TRUE);
  environment = g_environ_setenv(environment, "XDG_CONFIG_HOME", (subject.home + "/config").c_str(), TRUE);
  environment = g_environ_setenv(environment, "GSETTINGS_BACKEND", "memory", TRUE);
  // Straight to the loopback server: no proxy settings, no proxy look-ups.
  environment = g_environ_setenv(environment, "GIO_USE_PROXY_RESOLVER", "dummy", TRUE);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  gint64 spawn = bench::now_us();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, 2);
    execve(argv[0], argv.data(), environment);
    _exit(127);
  }
  g_strfreev(environment);
  close(out[1]);
  Results results;
  results["spawn_us"] = std::to_string(spawn);
  std::string pending;
  gint64 deadline = bench::now_us() + 240'000'000;
  char buffer[4096];
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    int left_ms = int((deadline - bench::now_us()) / 1000);
    if (left_ms <= 0 || poll(&p, 1, left_ms) == 0) {
      kill(pid, SIGKILL);
      results["error"] = "timed out";
      break;
    }
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      auto line = pending.substr(0, end);
      auto space = line.find(' ');
      if (space != std::string::npos) results[line.substr(0, space)] = line.substr(space + 1);
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  reap_everything();
  results["elapsed_s"] = std::to_string((bench::now_us() - spawn) / 1e6);
  if (!results.count("done") && !results.count("error"))
    results["error"] = "ended early, status " + std::to_string(status);
  if (results.count("error")) {
    std::cerr << subject.name << " " << arguments.front() << ": " << results["error"];
    for (const char* pane : {"pane1", "pane2"})
      if (results.count(pane)) std::cerr << "; " << pane << " " << results[pane];
    std::cerr << "; its log:\n";
    std::ifstream log(log_path);
    std::cerr << log.rdbuf() << "\n";
  }
  return results;
}

// A run that failed is tried once more, so that one stray failure on a busy
// machine costs a sample at most.
Results run_process(const Subject& subject, const std::vector<std::string>& arguments, const Drawing& drawing,
                    const std::string& log_path) {
  auto results = run_process_once(subject, arguments, drawing, log_path);
  if (results.count("error")) results = run_process_once(subject, arguments, drawing, log_path);
  return results;
}

// ---------------------------------------------------------------- figures

struct Stats {
  double median = 0, min = 0, max = 0;
  size_t count = 0;
};

Stats stats_of(const std::vector<double>& values) {
  Stats s;
  if (values.empty()) return s;
  s.median = bench::median(values);
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  s.count = values.size();
  return s;
}

// Samples by drawing, subject and figure.
using Samples = std::map<std::string, std::vector<double>>;
std::string sample_key(const std::string& drawing, const std::string& subject, const std::string& figure) {
  return drawing + "|" + subject + "|" + figure;
}

double number(const Results& r, const std::string& key) {
  auto it = r.find(key);
  return it == r.end() ? NAN : std::atof(it->second.c_str());
}

void collect(Samples& samples, const std::string& drawing, const std::string& subject, const Results& r,
             const std::vector<std::pair<std::string, std::function<double(const Results&)>>>& figures) {
  if (r.count("error")) return;
  for (const auto& [figure, value] : figures) {
    double v = value(r);
    if (!std::isnan(v)) samples[sample_key(drawing, subject, figure)].push_back(v);
  }
}

std::string format(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string cell(const Stats& s, int decimals) {
  if (!s.count) return "–";
  return format(s.median, decimals) + " (" + format(s.min, decimals) + "–" + format(s.max, decimals) + ")";
}

struct Row {
  std::string figure;
  std::string drawing;
  std::string unit;
  Stats baseline;
  Stats ours;
  int decimals;
  std::string target;         // "" when none
  double ratio_limit;         // 0: none
  double absolute_limit = 0;  // on our median, 0: none
};

std::string read_first_line(const std::string& path, const std::string& prefix) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "";
}

std::string machine_description(const Results& describe) {
  std::string cpu = read_first_line("/proc/cpuinfo", "model name\t: ");
  long memory_kib = std::atol(read_first_line("/proc/meminfo", "MemTotal:").c_str());
  std::string os = read_first_line("/etc/os-release", "PRETTY_NAME=");
  os.erase(std::remove(os.begin(), os.end(), '"'), os.end());
  std::string point = read_first_line("/etc/debian_version", "");
  if (!point.empty()) os += " (" + point + ")";
  utsname uts{};
  uname(&uts);
  auto get = [&](const char* key) {
    auto it = describe.find(key);
    return it == describe.end() ? std::string("?") : it->second;
  };
  // A run kept to some of the cores (taskset) measures a smaller machine.
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  std::string cores = std::to_string(online) + " cores";
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) < online)
    cores += ", the run kept to " + std::to_string(CPU_COUNT(&allowed)) + " of them";
  std::ostringstream text;
  text << "- CPU: " << cpu << ", " << cores << "\n"
       << "- Memory: " << format(memory_kib / 1048576.0, 1) << " GiB\n"
       << "- OS: " << os << ", Linux " << uts.release << "\n"
       << "- GTK " << get("gtk") << ", WebKitGTK " << get("webkit") << "\n"
       << "- GL renderer available to GTK: " << get("gl") << "\n";
  return text.str();
}

// What a step of the timeline is, from its key.
std::string step_label(const std::string& key) {
  static const std::map<std::string, std::string> kLabels = {
      {"main_us", "main() entered: program and its libraries loaded"},
      {"t_toolkit_us", "toolkit ready (GTK, and ours gtkmm)"},
      {"t_views_us", "engine session and both panes' engine views made"},
      {"t_application_us", "application started: the renderer's choice, the style"},
      {"t_window_built_us", "window built: controls, menus, both loads asked for"},
      {"first_frame_us", "window's first frame drawn"},
      {"t_pane1_load_started_us", "pane 1: load started, as the engine reports it"},
      {"t_pane2_load_started_us", "pane 2: load started, as the engine reports it"},
      {"t_pane1_committed_us", "pane 1: page committed"},
      {"t_pane2_committed_us", "pane 2: page committed"},
      {"ready_us", "both pages loaded"},
  };
  if (auto known = kLabels.find(key); known != kLabels.end()) return known->second;
  auto inner = key.substr(2, key.size() - 5);  // without "t_" and "_us"
  if (inner.rfind("picture_", 0) == 0) return "picture " + inner.substr(8) + " ready";
  if (inner.rfind("request_", 0) == 0) return "server got the request for " + inner.substr(8);
  if (inner.rfind("started_", 0) == 0) return "process started: " + inner.substr(8);
  return inner;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options options(argc, argv);
  const int runs = options.get_int("runs", 5);
  const std::string results_path = options.get("results");
  auto list_of = [&](const std::string& option, const std::string& fallback) {
    std::vector<std::string> items;
    std::stringstream list(options.get(option, fallback));
    for (std::string item; std::getline(list, item, ',');) items.push_back(item);
    return items;
  };
  std::vector<Drawing> drawings;
  for (const auto& name : list_of("drawings", "cpu,engine")) {
    auto known = std::find_if(kDrawings.begin(), kDrawings.end(), [&](const Drawing& d) { return d.name == name; });
    if (known == kDrawings.end()) {
      std::cerr << "unknown drawing: " << name << "\n";
      return 2;
    }
    drawings.push_back(*known);
  }
  // Groups of figures, to run only some of them while trying a change out.
  const auto groups = list_of("figures", "start,full,idle,rewrite,many,history,timeline");
  auto wanted = [&](const std::string& group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
  };

  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::string work = g_dir_make_tmp("norvex-bench-XXXXXX", nullptr);
  Subject baseline{"baseline", options.get("baseline"), work + "/baseline", options.get("subject-option")};
  Subject norvex{"norvex", options.get("norvex"), work + "/norvex", options.get("subject-option")};
  const std::string log = work + "/stderr.log";
  for (const char* folder : {"/data", "/cache", "/config"})
    for (const auto* s : {&baseline, &norvex}) g_mkdir_with_parents((s->home + folder).c_str(), 0700);
  Server server;
  const std::string at = "--server=" + server.host();
  if (options.get("serve-only") == "1") {
    // For profiling a program by hand against the same pages.
    std::cout << server.host() << std::endl;
    pause();
  }
  gint64 began = bench::now_us();

  Results describe = run_process(baseline, {"--mode=describe"}, kDrawings.back(), log);
  std::string machine = machine_description(describe) + "- Display: " + options.get("display", "?") + "\n" +
                        "- Program measured: " + options.get("revision", "unknown") + "\n";
  std::cout << machine << std::flush;

  Samples samples;
  auto since_spawn_ms = [](const Results& r) { return (number(r, "ready_us") - number(r, "spawn_us")) / 1000; };
  auto value = [](const std::string& key, double scale) {
    return [key, scale](const Results& r) { return number(r, key) * scale; };
  };
  auto share_of_core = [](const std::string& key) {
    return [key](const Results& r) { return 100 * number(r, key) / number(r, "idle_window_ms"); };
  };
  // clang-format off
  const std::vector<std::pair<std::string, std::function<double(const Results&)>>> full_figures = {
      {"start2", since_spawn_ms},
      {"first_frame", [](const Results& r) { return (number(r, "first_frame_us") - number(r, "spawn_us")) / 1000; }},
      {"nav", value("nav_us", 1e-3)},
      {"nav_decided", value("nav_decided_us", 1e-3)},
      {"nav_started", value("nav_started_us", 1e-3)},
      {"nav_committed", value("nav_committed_us", 1e-3)},
      {"pss", value("pss_total", 1.0 / 1024)},
      {"pss_ui", value("pss_ui", 1.0 / 1024)},
      {"pss_web", value("pss_web", 1.0 / 1024)},
      {"pss_network", value("pss_network", 1.0 / 1024)},
      {"pss_other", value("pss_other", 1.0 / 1024)},
      {"pss_once", value("pss_once", 1.0 / 1024)},
      {"idle_fit", share_of_core("idle_fit_ms")},
      {"idle_scroll", share_of_core("idle_scroll_ms")},
      {"layout_split", value("layout_split_us", 1e-3)},
      {"layout_normal", value("layout_normal_us", 1e-3)},
  };
  // clang-format on
  // clang-format off
  const std::vector<std::pair<std::string, std::function<double(const Results&)>>> start_figures = {
      {"start2", since_spawn_ms},
      {"first_frame", [](const Results& r) { return (number(r, "first_frame_us") - number(r, "spawn_us")) / 1000; }}};
  // clang-format on
  // clang-format off
  const std::vector<std::pair<std::string, std::function<double(const Results&)>>> idle_figures = {
      {"idle_after_load", value("idle_after_load_ms", 1e-3)},
      {"idle_after_load_frames", value("idle_after_load_frames", 1)}};
  // clang-format on
  // clang-format off
  const std::vector<std::pair<std::string, std::function<double(const Results&)>>> rewrite_figures = {
      {"rewrite_stall", value("rewrite_stall_us", 1e-3)}, {"rewrite_moves", value("rewrite_moves", 1)}};
  const std::vector<std::pair<std::string, std::function<double(const Results&)>>> rewrite_long_figures = {
      {"rewrite_long_stall", value("rewrite_stall_us", 1e-3)}, {"rewrite_long_moves", value("rewrite_moves", 1)}};
  // clang-format on
  // clang-format off
  const std::vector<std::pair<std::string, std::function<double(const Results&)>>> many_figures = {
      {"pss50", value("pss50_total", 1.0 / 1024)}, {"pss50_web", value("pss50_web", 1.0 / 1024)}};
  // clang-format on
  std::vector<std::pair<std::string, std::function<double(const Results&)>>> history_figures;
  for (const char* n : {"10", "100000", "1000000"}) {
    history_figures.push_back({std::string("hist_ir_") + n, value(std::string("hist_ir_") + n + "_us", 1e-3)});
    history_figures.push_back({std::string("hist_click_") + n, value(std::string("hist_click_") + n + "_us", 1e-3)});
  }

  std::map<std::string, std::map<std::string, std::string>> drawn_with;  // by drawing and subject
  // Milliseconds from the process's creation to each step, by drawing, step and subject.
  std::map<std::string, std::map<std::string, std::map<std::string, std::vector<double>>>> timelines;
  for (const auto& drawing : drawings) {
    const auto& name = drawing.name;
    std::cout << "\n== drawing: " << name << "\n" << std::flush;
    auto both = [&](int i, const std::vector<std::string>& args, const auto& figures, bool keep) {
      // Alternate who goes first, so a drift in the machine's load hits both alike.
      const Subject* order[2] = {&baseline, &norvex};
      if (i % 2) std::swap(order[0], order[1]);
      for (const Subject* s : order) {
        auto r = run_process(*s, args, drawing, log);
        if (keep) collect(samples, name, s->name, r, figures);
        if (r.count("drawn_with")) drawn_with[name][s->name] = r.at("drawn_with");
        std::cout << "  " << format(number(r, "elapsed_s"), 1) << " s  " << s->name << " " << args.front();
        for (const auto& [figure, get] : figures)
          if (figure.rfind("pss_", 0) != 0) std::cout << " " << figure << "=" << format(get(r), 2);
        std::cout << "\n" << std::flush;
      }
    };
    both(0, {"--mode=start", at}, start_figures, false);  // warm-up
    if (wanted("full"))
      for (int i = 0; i < runs; ++i) both(i, {"--mode=full", at}, full_figures, true);
    // More starts, as start-up varies most; the programs are warm from here on.
    if (wanted("start"))
      for (int i = 0; i < runs; ++i) both(i + 1, {"--mode=start", at}, start_figures, true);
    if (wanted("idle"))
      for (int i = 0; i < runs; ++i)
        both(i, {"--mode=idle", at, "--first=/scroll-a.html", "--second=/scroll-b.html"}, idle_figures, true);
    if (wanted("rewrite"))
      for (int i = 0; i < runs; ++i) {
        both(i + 1, {"--mode=rewrite", at}, rewrite_figures, true);
        both(i, {"--mode=rewrite", at, "--rewriting=/rewrite-long.html"}, rewrite_long_figures, true);
      }
    if (wanted("many"))
      for (int i = 0; i < runs; ++i) both(i, {"--mode=many", at}, many_figures, true);
    if (wanted("timeline"))
      for (int i = 0; i < runs; ++i) {
        const Subject* order[2] = {&baseline, &norvex};
        if (i % 2) std::swap(order[0], order[1]);
        for (const Subject* s : order) {
          server.take_first_requests();
          auto r = run_process(*s, {"--mode=timeline", at}, drawing, log);
          for (const auto& [path, at_us] : server.take_first_requests())
            r["t_request_" + path + "_us"] = std::to_string(at_us);
          std::cout << "  " << format(number(r, "elapsed_s"), 1) << " s  " << s->name << " --mode=timeline\n"
                    << std::flush;
          if (r.count("error")) continue;
          for (const auto& [key, value] : r)
            if (key == "main_us" || key == "first_frame_us" || key == "ready_us" ||
                (key.rfind("t_", 0) == 0 && key.size() > 5 && key.compare(key.size() - 3, 3, "_us") == 0))
              timelines[name][key][s->name].push_back((std::atof(value.c_str()) - number(r, "spawn_us")) / 1000);
        }
      }
    // The history is the window's own work, drawn the same way whatever the pages do.
    if (!wanted("history") || &drawing != &drawings.front()) continue;
    for (int i = 0; i < runs; ++i) {
      auto r = run_process(norvex, {"--mode=history", at}, drawing, log);
      collect(samples, name, "norvex", r, history_figures);
      std::cout << "  " << format(number(r, "elapsed_s"), 1) << " s  norvex --mode=history";
      for (const auto& [figure, get] : history_figures) std::cout << " " << figure << "=" << format(get(r), 2);
      std::cout << "\n" << std::flush;
    }
  }

  // ------------------------------------------------------------ table
  std::vector<Row> rows;
  for (const auto& drawing : drawings) {
    const auto& name = drawing.name;
    auto get = [&](const std::string& subject, const std::string& figure) {
      return stats_of(samples[sample_key(name, subject, figure)]);
    };
    auto add_row = [&](const std::string& title, const std::string& unit, const Stats& b, const Stats& o, int decimals,
                       const std::string& target, double ratio_limit, double absolute_limit = 0) {
      if (!b.count && !o.count) return;  // not measured in this run
      if (drawing.targets)
        rows.push_back({title, name, unit, b, o, decimals, target, ratio_limit, absolute_limit});
      else
        rows.push_back({title, name, unit, b, o, decimals, "", 0, 0});
    };
    auto add = [&](const std::string& title, const std::string& unit, const std::string& figure, int decimals,
                   const std::string& target, double ratio_limit, double absolute_limit = 0) {
      add_row(title, unit, get("baseline", figure), get("norvex", figure), decimals, target, ratio_limit,
              absolute_limit);
    };
    add("1. Cold start, two pages", "ms", "start2", 0, "≤ 1 ×", 1.0);
    add("1b. … of which until the window's first frame", "ms", "first_frame", 0, "≤ 1 ×", 1.0);
    add("2. Navigation, Ir to NavigateComplete2", "ms", "nav", 2, "≤ 1.05 ×", 1.05);
    add("2a. … of which until the engine asked whether to go", "ms", "nav_decided", 2, "", 0);
    add("2b. … until the engine reported the load started", "ms", "nav_started", 2, "", 0);
    add("2c. … until the page committed", "ms", "nav_committed", 2, "", 0);
    add("3. Memory, PSS of the process tree", "MiB", "pss", 1, "≤ 1.07 ×", 1.07);
    add("3a. … UI process", "MiB", "pss_ui", 1, "", 0);
    add("3b. … web processes", "MiB", "pss_web", 1, "", 0);
    add("3c. … network process", "MiB", "pss_network", 1, "", 0);
    add("3d. Memory, resident pages of the tree each counted once", "MiB", "pss_once", 1, "", 0);
    add("5. Idle CPU, fitting pages, colour dialog open", "% of a core", "idle_fit", 2, "< 1 %", 0, 1.0);
    add("5b. Idle CPU, scrolling pages, colour dialog open", "% of a core", "idle_scroll", 2, "", 0);
    add("6. Layout switch to \"Dividir en dos\"", "ms", "layout_split", 1, "", 0);
    add("6b. Layout switch to \"Normal\"", "ms", "layout_normal", 1, "", 0);
    add("7. Idle CPU of the tree, 10 s from 3 s after both scrolling pages loaded", "s", "idle_after_load", 2,
        "< 0.1 s", 0, 0.1);
    add("7b. … frames the window drew in those 10 s", "", "idle_after_load_frames", 0, "0", 0, 0.5);
    add("8. Worst main-loop stall while a page rewrites its address", "ms", "rewrite_stall", 1, "< 100 ms", 0, 100);
    add("8b. … address rewrites the window was told of in 5 s", "", "rewrite_moves", 0, "", 0);
    add("8c. Worst main-loop stall while a page rewrites its address with 512 KiB ones", "ms", "rewrite_long_stall", 1,
        "< 100 ms", 0, 100);
    add("8d. … address rewrites the window was told of in 5 s", "", "rewrite_long_moves", 0, "", 0);
    add("9. Memory, PSS of the tree after 50 \"Ir\" in each pane", "MiB", "pss50", 1, "", 0);
    // Against our own figure 3: what 50 pages left behind.
    add_row("9b. … over our PSS with both pages loaded (3)", "MiB", get("norvex", "pss"), get("norvex", "pss50"), 1,
            "≤ 1.05 ×", 1.05);
    add("9a. … web processes", "MiB", "pss50_web", 1, "", 0);
    // The history's baseline is our program with 10 entries.
    auto h10 = get("norvex", "hist_ir_10");
    add_row("4. Ir with history open, 100 000 entries", "ms", h10, get("norvex", "hist_ir_100000"), 2, "", 0);
    add_row("4. Ir with history open, 1 000 000 entries", "ms", h10, get("norvex", "hist_ir_1000000"), 2, "≤ 2 ×", 2.0);
    auto c10 = get("norvex", "hist_click_10");
    add_row("4b. … the click handler alone, 1 000 000 entries", "ms", c10, get("norvex", "hist_click_1000000"), 3, "",
            0);
  }

  // Figure by figure, each under every drawing.
  auto number_of = [](const Row& row) { return row.figure.substr(0, row.figure.find(' ')); };
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return number_of(a) < number_of(b); });

  std::ostringstream table;
  table
      << "| Figure | Drawing | Unit | Baseline: median (min–max) | Norvex: median (min–max) | Ratio | Target | Met |\n"
      << "|---|---|---|---|---|---|---|---|\n";
  int missed = 0;
  for (const auto& row : rows) {
    double ratio =
        row.baseline.count && row.ours.count && row.baseline.median > 0 ? row.ours.median / row.baseline.median : NAN;
    std::string met = "";
    if (!row.target.empty()) {
      bool ok = row.ours.count > 0;
      if (row.ratio_limit > 0) ok = ok && !std::isnan(ratio) && ratio <= row.ratio_limit;
      if (row.absolute_limit > 0) ok = ok && row.ours.median < row.absolute_limit;
      met = ok ? "yes" : "**no**";
      missed += !ok;
    }
    table << "| " << row.figure << " | " << row.drawing << " | " << row.unit << " | "
          << cell(row.baseline, row.decimals) << " | " << cell(row.ours, row.decimals) << " | "
          << (std::isnan(ratio) ? "–" : format(ratio, 2) + " ×") << " | " << (row.target.empty() ? "–" : row.target)
          << " | " << (met.empty() ? "–" : met) << " |\n";
  }

  char date[64];
  time_t now = time(nullptr);
  strftime(date, sizeof date, "%Y-%m-%d %H:%M %Z", localtime(&now));
  std::ostringstream out;
  out << "# Benchmark results\n\n"
      << "Latest run of `bench/run.sh`, " << date << ", " << format((bench::now_us() - began) / 6e7, 1)
      << " minutes.\n\n## Machine\n\n"
      << machine << "- Load average (1 min) while it ran: " << format(load_min, 2) << "–" << format(load_max, 2)
      << " on " << sysconf(_SC_NPROCESSORS_ONLN) << " cores\n\n## Figures\n\n"
      << "Medians of " << runs << " runs (" << 2 * runs << " for start-up), each in fresh processes, with min–max; "
      << "the ratio is Norvex's median over "
      << "the baseline's. The baseline is `bench/baseline.cpp`: one GTK window of the same size as ours with two web "
      << "views side by side, loading the same pages, and nothing else; for the history rows it is our program "
      << "with 10 entries, under the first drawing only, and for 9b our own figure 3. The drawings: ";
  for (const auto& drawing : drawings) out << "\"" << drawing.name << "\", " << drawing.description << "; ";
  out << "targets apply under \"cpu\" and \"own\"; \"engine\" is there for comparison.";
  for (const auto& [drawing, subjects] : drawn_with) {
    out << " Under \"" << drawing << "\" the windows were drawn by";
    const char* separator = " ";
    for (const auto& [subject, drawn] : subjects) {
      out << separator << drawn << " (" << subject << ")";
      separator = " and ";
    }
    out << ".";
  }
  out << "\n\n" << table.str();
  for (const auto& [drawing, steps] : timelines) {
    // In the order our program reaches them; the baseline's own steps after.
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [key, subjects] : steps) {
      auto ours = subjects.find("norvex");
      order.push_back(
          {ours != subjects.end() ? bench::median(ours->second) : 1e9 + bench::median(subjects.at("baseline")), key});
    }
    std::sort(order.begin(), order.end());
    out << "\n## Timeline of a start (\"" << drawing << "\")\n\n"
        << "Milliseconds from just before the process was created to each step: medians of " << runs
        << " starts of each program, with min–max.\n\n| Step | Baseline | Norvex |\n|---|---|---|\n";
    for (const auto& [ignored, key] : order) {
      auto stats = [&](const std::string& subject) {
        auto it = steps.at(key).find(subject);
        return it == steps.at(key).end() ? Stats{} : stats_of(it->second);
      };
      out << "| " << step_label(key) << " | " << cell(stats("baseline"), 0) << " | " << cell(stats("norvex"), 0)
          << " |\n";
    }
  }
  out << "\n## How each figure is taken\n\n"
      << "- Both programs get the same environment and data folders of their own, kept across runs. One warm-up "
         "start of each program per drawing comes first; runs of the two alternate, the first of each pair "
         "alternating too. Pages come from a loopback server in the runner that forbids caching, so every load "
         "fetches.\n"
      << "- Idle means settled: after a load, measuring waits for a second in which the process tree used under "
         "5 % of a core (at most 10 s), since the engine keeps painting for a few seconds after a load (scroll "
         "bars fading out).\n"
      << "- 1: from just before the process is created until both panes have finished loading (committed, then "
         "finished): pane 1 the start page and pane 2 a second page. Our program starts both panes on the start "
         "address, so pane 2 gets its page with \"Ir\" as soon as the window exists, which cancels its first load; "
         "the baseline loads the two pages directly. 1b: until the window's first frame was drawn.\n"
      << "- 2: our program: the address typed into Text1 and its redraw done, as a user types before clicking, then a "
         "click on "
         "Command1 until the pane's NavigateComplete2; the baseline: webkit_web_view_load_uri until "
         "WEBKIT_LOAD_COMMITTED. Median of 12 navigations per run after 2 warm-ups, each once the previous load "
         "has finished. 2a–2c: the same navigations step by step, each from the click (from load_uri for the "
         "baseline): the view's decide-policy for the navigation, its load-changed STARTED, then COMMITTED; "
         "NavigateComplete2 follows COMMITTED in our program.\n"
      << "- 3: PSS from /proc/PID/smaps_rollup summed over the process and all its descendants (UI, web and "
         "network processes, sandbox helpers), both pages loaded and settled, no dialog open, our window in "
         "\"Normal\". PSS moves with other programs that map the same libraries (another WebKit program lowers it), "
         "so 3d also counts the tree's resident pages once each (page frames from /proc/PID/pagemap).\n"
      << "- 4: the same \"Ir\" with the history dialog open and 10, 100 000 and 1 000 000 entries already in the "
         "history; median of 8 per size per run after 2 warm-ups. 4b is the time spent inside the click "
         "itself.\n"
      << "- 5: CPU time of every process of the tree (per-thread schedstat, or the process's own total where a "
         "thread ended) over 10 s of idle, as a share of one core, with the colour dialog open in our program "
         "(the baseline has none); 5b the same once both panes show pages taller than the pane.\n"
      << "- 6: from the menu command to the end of the window's next drawn frame (its frame clock's after-paint); "
         "the baseline hides and shows its second view. Median of 5 per run after a warm-up.\n"
      << "- 7: each program started afresh on two pages taller than their pane; the CPU time of the whole tree, as "
         "in 5, over the 10 s that start 3 s after both pages finished loading, with nothing settled first; 7b the "
         "frames the window's frame clock painted meanwhile.\n"
      << "- 8: pane 1 goes to a page that sets its address's fragment again and again from a message loop, as fast "
         "as it runs; over 5 s from 1 s after, a timer due every millisecond on the window's main loop notes the "
         "longest time between two of its turns. 8b: how many address changes the web view reported meanwhile.\n"
      << "- 9: after both pages loaded, 50 \"Ir\" in each pane, alternating, each to a different page of 20 "
         "paragraphs (each once the previous load has finished), then settled; PSS as in 3.\n"
      << "- Timeline: one start of each program as in 1, its steps noted by the program under measurement as "
         "it passes them, the engine's load events as the window hears them, each process's start from /proc "
         "(to 10 ms) and each page's first request as the loopback server got it. Our program decodes the "
         "pictures of its first frame on a thread of their own from its start; in these runs it takes each one "
         "before building its window, so that each shows when it was ready.\n\n"
      << "Targets missed in this run: " << missed << ".\n";

  std::cout << "\n" << table.str() << "\nTargets missed: " << missed << "\n";
  if (!results_path.empty()) {
    std::ofstream file(results_path);
    file << out.str();
    std::cout << "Written: " << results_path << "\n";
  }
  std::string remove = "rm -rf '" + work + "'";
  if (std::system(remove.c_str()) != 0) std::cerr << "could not remove the work folder\n";
  return 0;
}
