#include "tests/accessible_reader.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "tests/gtk_test_support.h"

std::vector<AccessibleNode> accessible_tree() {
  std::string script = std::string(NORVEX_TESTS_DIR) + "/accessible_tree.py";
  std::string pid = std::to_string(getpid());
  const char* argv[] = {"/usr/bin/python3", script.c_str(), pid.c_str(), nullptr};
  GPid child;
  int out_fd;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                &child, nullptr, &out_fd, nullptr, &error)) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return {};
  }
  bool done = false;
  g_child_watch_add(
      child, [](GPid, int, gpointer done) { *static_cast<bool*>(done) = true; }, &done);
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
  std::vector<AccessibleNode> nodes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    auto first = line.find('\t');
    auto second = line.find('\t', first + 1);
    if (first != std::string::npos && second != std::string::npos)
      nodes.push_back({std::atoi(line.substr(0, first).c_str()), line.substr(first + 1, second - first - 1),
                       line.substr(second + 1)});
  }
  return nodes;
}
