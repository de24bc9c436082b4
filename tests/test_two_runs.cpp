#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"

namespace {

// One run of the program, watched through what it prints.
struct ProgramRun {
  GPid pid = 0;
  int out = -1;
  std::string printed;
  bool exited = false;

  void read_output() {
    char buffer[256];
    ssize_t n;
    while ((n = read(out, buffer, sizeof buffer)) > 0) printed.append(buffer, n);
  }
};

// Two runs at once share the engine's data folders; each must work on its own.
TEST(TwoRuns, BothWorkAtOnceWithTheirOwnWindow) {
  LoopbackServer server;
  server.page("/inicio.html", "<title>Inicio</title><script>document.cookie='visto=1; max-age=3600'</script>");
  std::string start = server.url("/inicio.html");
  ProgramRun runs[2];
  for (auto& run : runs) {
    const char* argv[] = {NORVEX_LOOPBACK_WINDOW, start.c_str(), nullptr};
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                         nullptr, &run.pid, nullptr, &run.out, nullptr, &error))
        << (error ? error->message : "");
    g_unix_set_fd_nonblocking(run.out, TRUE, nullptr);
    g_child_watch_add(
        run.pid, [](GPid, int, gpointer exited) { *static_cast<bool*>(exited) = true; }, &run.exited);
  }
  run_main_loop_until(
      [&] {
        for (auto& run : runs) run.read_output();
        return runs[0].printed.find("listo") != std::string::npos && runs[1].printed.find("listo") != std::string::npos;
      },
      60000);
  run_main_loop_for(500);
  for (auto& run : runs) {
    EXPECT_NE(run.printed.find("listo"), std::string::npos) << "a run did not show its pages";
    EXPECT_FALSE(run.exited) << "a run ended by itself";
    kill(run.pid, SIGTERM);
  }
  run_main_loop_until([&] { return runs[0].exited && runs[1].exited; }, 20000);
  for (auto& run : runs) close(run.out);
  EXPECT_EQ(server.hits("/inicio.html"), 4);
}

}  // namespace
