#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/accessible_reader.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/processes.h"

namespace {

// One run of the program on this address: "listo" is printed once both
// panes have reached it.
bool start_run(ProgramRun& run, const std::string& address, char** env = nullptr) {
  return run.start({NORVEX_LOOPBACK_WINDOW, address}, env);
}

// Two runs at once share the engine's data folders; each must work on its own.
TEST(TwoRuns, BothWorkAtOnceWithTheirOwnWindow) {
  LoopbackServer server;
  server.page("/inicio.html", "<title>Inicio</title><script>document.cookie='visto=1; max-age=3600'</script>");
  std::string start = server.url("/inicio.html");
  ProgramRun runs[2];
  for (auto& run : runs) ASSERT_TRUE(start_run(run, start));
  run_main_loop_until(
      [&] {
        for (auto& run : runs) run.read();
        return runs[0].out.find("listo") != std::string::npos && runs[1].out.find("listo") != std::string::npos;
      },
      60000);
  for (auto& run : runs) EXPECT_NE(run.out.find("listo"), std::string::npos) << "a run did not show its pages";
  EXPECT_TRUE(nothing_happens_for(500, [&] { return runs[0].ended || runs[1].ended; })) << "a run ended by itself";
  for (auto& run : runs) kill(run.pid, SIGTERM);
  for (auto& run : runs) run.end(20000);
  EXPECT_EQ(server.hits("/inicio.html"), 4);
}

// What a screen reader finds in a run's windows, one "role\tname" a line.
// A run that cannot be read is ended before the test fails on it.
std::string accessible_text_of(ProgramRun& run) {
  std::string tree;
  try {
    for (const auto& node : accessible_tree_of(run.pid)) tree += node.role + "\t" + node.name + "\n";
  } catch (...) {
    run.end(20000);
    throw;
  }
  return tree;
}

struct DataFolderCase {
  const char* name;
  const char* variable;
  const char* value;  // under the test's own folder when relative
  bool told;
};

// GoogleTest finds this by its name and signature and prints a case by its name instead of its
// bytes.
void PrintTo(const DataFolderCase& c, std::ostream* out) { *out << c.name; }

class DataFolder : public testing::TestWithParam<DataFolderCase> {};

// A folder for the pages' data that cannot be used must neither stop the
// program nor lose its pages; the user is told once, and the run's stand-in
// folder goes with the run.
TEST_P(DataFolder, TheRunGoesOnAndTheUserIsToldOnlyWhenItCannotBeUsed) {
  const auto& c = GetParam();
  char* own = g_dir_make_tmp("norvex-prueba-XXXXXX", nullptr);
  ASSERT_NE(own, nullptr);
  std::string folder = own;
  g_free(own);
  std::string temporary = folder + "/tmp";
  g_mkdir_with_parents(temporary.c_str(), 0700);
  g_file_set_contents((folder + "/un-archivo").c_str(), "", 0, nullptr);
  std::string value = c.value[0] == '/' ? c.value : folder + "/" + c.value;

  LoopbackServer server;
  server.page("/inicio.html", "<title>Inicio</title><script>document.cookie='visto=1; max-age=3600'</script>");
  std::string start = server.url("/inicio.html");
  char** env = g_get_environ();
  env = g_environ_setenv(env, "TMPDIR", temporary.c_str(), TRUE);
  env = g_environ_setenv(env, "XDG_DATA_HOME", (folder + "/datos").c_str(), TRUE);
  env = g_environ_setenv(env, "XDG_CACHE_HOME", (folder + "/cache").c_str(), TRUE);
  env = g_environ_setenv(env, c.variable, value.c_str(), TRUE);
  ProgramRun run;
  bool started = start_run(run, start, env);
  g_strfreev(env);
  ASSERT_TRUE(started);
  run_main_loop_until(
      [&] {
        run.read();
        return run.ended || run.out.find("listo") != std::string::npos;
      },
      60000);
  EXPECT_NE(run.out.find("listo"), std::string::npos) << "the run did not show its pages";
  ASSERT_FALSE(run.ended) << "the run ended by itself";

  std::string tree = accessible_text_of(run);
  const std::string notice = "Los datos de las páginas no se guardarán";
  EXPECT_EQ(tree.find(notice) != std::string::npos, c.told) << tree;
  if (c.told) {
    EXPECT_NE(tree.find("No se puede usar la carpeta «"), std::string::npos) << tree;
  }

  run.end(20000);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the run did not end cleanly: " << run.status;
  GDir* left = g_dir_open(temporary.c_str(), 0, nullptr);
  ASSERT_NE(left, nullptr);
  const char* name = g_dir_read_name(left);
  EXPECT_EQ(name, nullptr) << "the run left " << name << " behind";
  g_dir_close(left);
  std::string remove = "rm -rf '" + folder + "'";
  EXPECT_EQ(system(remove.c_str()), 0);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, DataFolder,
    testing::Values(DataFolderCase{"Usable", "XDG_DATA_HOME", "datos", false},
                    DataFolderCase{"DataThroughAFile", "XDG_DATA_HOME", "un-archivo/datos", true},
                    DataFolderCase{"CacheThroughAFile", "XDG_CACHE_HOME", "un-archivo/cache", true},
                    // Not even the system's administrator can make a folder there.
                    DataFolderCase{"DataNotWritable", "XDG_DATA_HOME", "/proc", true}),
    [](const testing::TestParamInfo<DataFolderCase>& info) { return std::string(info.param.name); });

}  // namespace
