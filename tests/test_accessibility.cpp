#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "history/form4.h"
#include "tests/fake_browser.h"
#include "tests/gtk_test_support.h"

namespace {

struct Node {
  std::string role;
  std::string name;
};

// Reads this process's windows through AT-SPI, as a screen reader would. The
// reader runs in another process while our main loop answers its questions.
std::vector<Node> accessible_tree() {
  std::string script = std::string(NORVEX_TESTS_DIR) + "/accessible_tree.py";
  std::string pid = std::to_string(getpid());
  const char* argv[] = {"/usr/bin/python3", script.c_str(), pid.c_str(), nullptr};
  GPid child;
  int out_fd;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                nullptr, &child, nullptr, &out_fd, nullptr, &error)) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return {};
  }
  bool done = false;
  g_child_watch_add(child, [](GPid, int, gpointer done) { *static_cast<bool*>(done) = true; }, &done);
  std::string output;
  GIOChannel* channel = g_io_channel_unix_new(out_fd);
  g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
  run_main_loop_until(
      [&] {
        char buffer[4096];
        gsize read = 0;
        while (g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr) == G_IO_STATUS_NORMAL && read)
          output.append(buffer, read);
        return done;
      },
      60000);
  g_io_channel_unref(channel);
  close(out_fd);
  std::vector<Node> nodes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    auto first = line.find('\t');
    auto second = line.find('\t', first + 1);
    if (first != std::string::npos && second != std::string::npos)
      nodes.push_back({line.substr(first + 1, second - first - 1), line.substr(second + 1)});
  }
  return nodes;
}

int count(const std::vector<Node>& nodes, const std::string& role, const std::string& name) {
  return std::count_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.role == role && n.name == name; });
}

TEST(Accessibility, EveryControlHasASpanishNameThatSaysItsPane) {
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a D-Bus session (tools/test.sh starts one)";
  FakeBrowsers fakes;
  Form1 form(fakes.factory());
  form.present();
  form.menu("MENU_VER")->activate();
  run_main_loop_until([&] { return form.history_dialog() && form.history_dialog()->get_mapped(); });
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";

  struct Expected {
    const char* role;
    const char* name;
    int how_many;
  };
  const Expected kNamed[] = {
      {"push button", "Atrás", 2},      {"push button", "Adelante", 2},
      {"push button", "Actualizar", 2}, {"push button", "Detener", 2},
      {"push button", "Ir", 2},         {"text", "Dirección del panel 1", 1},
      {"text", "Dirección del panel 2", 1},
      {"push button", "Aceptar", 1},    {"push button", "Borrar historial", 1},
  };
  for (const auto& e : kNamed) EXPECT_EQ(count(nodes, e.role, e.name), e.how_many) << e.role << " " << e.name;
  auto named = [&](const std::string& name) {
    return std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.name == name; });
  };
  EXPECT_TRUE(named("Página del panel 1"));
  EXPECT_TRUE(named("Página del panel 2"));
  EXPECT_TRUE(named("Norvex Explorer"));
  EXPECT_TRUE(named("Historial"));
}

}  // namespace
