#include "tests/accessible_reader.h"

#include <gio/gio.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tests/gtk_test_support.h"

namespace {

// The error's message on one line, after what was being done.
std::string one_line(const std::string& what, GError* error) {
  std::string message = what;
  if (error) {
    g_dbus_error_strip_remote_error(error);
    message += std::string(": ") + error->message;
    g_error_free(error);
  }
  std::replace(message.begin(), message.end(), '\n', ' ');
  return message;
}

// The bus's address as AT-SPI's library finds it: the variable, else the
// address the session bus's launcher gives.
std::string bus_address(std::string& problem) {
  if (const char* given = g_getenv("AT_SPI_BUS_ADDRESS")) return given;
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) {
    problem = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return {};
  }
  GError* error = nullptr;
  GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!session) {
    problem = one_line("the session bus cannot be reached", error);
    return {};
  }
  GVariant* reply =
      g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_object_unref(session);
  if (!reply) {
    problem = one_line("the session bus gives no address for it", error);
    return {};
  }
  const char* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  std::string found = address;
  g_variant_unref(reply);
  return found;
}

// The last line a reader wrote that says something.
std::string last_line(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \t") != std::string::npos) last = line;
  return last;
}

}  // namespace

std::string accessibility_bus_problem() {
  const std::string unreachable = "the accessibility bus cannot be reached: ";
  std::string problem;
  std::string address = bus_address(problem);
  if (!problem.empty()) return unreachable + problem;
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!bus) return one_line(unreachable + address, error);
  // The registry is what lists the applications; the bus starts it when first asked.
  GVariant* pong = g_dbus_connection_call_sync(bus, "org.a11y.atspi.Registry", "/", "org.freedesktop.DBus.Peer", "Ping",
                                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_object_unref(bus);
  if (!pong) return one_line("the accessibility bus at " + address + " has no registry", error);
  g_variant_unref(pong);
  return {};
}

std::vector<AccessibleNode> accessible_tree_of(int pid) {
  if (auto problem = accessibility_bus_problem(); !problem.empty()) throw std::runtime_error(problem);
  std::string script = std::string(NORVEX_TESTS_DIR) + "/accessible_tree.py";
  std::string process = std::to_string(pid);
  const char* argv[] = {"/usr/bin/python3", script.c_str(), process.c_str(), nullptr};
  GPid child;
  int out_fd, err_fd;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                &child, nullptr, &out_fd, &err_fd, &error))
    throw std::runtime_error(one_line("the accessible tree's reader cannot start", error));
  struct Ended {
    bool done = false;
    int status = 0;
  } ended;
  g_child_watch_add(
      child,
      [](GPid, int status, gpointer data) {
        auto* ended = static_cast<Ended*>(data);
        ended->status = status;
        ended->done = true;
      },
      &ended);
  std::string output, errors;
  GIOChannel* out = g_io_channel_unix_new(out_fd);
  GIOChannel* err = g_io_channel_unix_new(err_fd);
  auto drain = [](GIOChannel* channel, std::string& into) {
    char buffer[4096];
    gsize read = 0;
    while (g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr) == G_IO_STATUS_NORMAL && read)
      into.append(buffer, read);
  };
  for (auto* channel : {out, err}) g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
  run_main_loop_until(
      [&] {
        drain(out, output);
        drain(err, errors);
        return ended.done;
      },
      60000);
  drain(out, output);
  drain(err, errors);
  for (auto* channel : {out, err}) g_io_channel_unref(channel);
  close(out_fd);
  close(err_fd);
  if (!ended.done) {
    kill(child, SIGKILL);
    run_main_loop_until([&] { return ended.done; }, 5000);
    throw std::runtime_error("the accessible tree's reader did not end within 60 s");
  }
  if (!g_spawn_check_wait_status(ended.status, nullptr))
    throw std::runtime_error(last_line(errors).empty() ? "the accessible tree's reader failed" : last_line(errors));
  std::vector<AccessibleNode> nodes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() == 4) fields.emplace_back();  // no description: the line ends at the name's tab
    if (fields.size() == 5)
      nodes.push_back({std::atoi(fields[0].c_str()), fields[1], fields[3], fields[2] == "1", fields[4]});
  }
  return nodes;
}

std::vector<AccessibleNode> accessible_tree() { return accessible_tree_of(getpid()); }

std::map<std::string, std::string> roles_printed_by(const std::vector<std::string>& command, char** env) {
  std::vector<const char*> argv;
  for (const auto& arg : command) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  int status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv.data()), env, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                    &status, &error))
    throw std::runtime_error(one_line("the roles cannot be read", error));
  std::string output = out ? out : "", errors = err ? err : "";
  g_free(out);
  g_free(err);
  if (!g_spawn_check_wait_status(status, nullptr))
    throw std::runtime_error(last_line(errors).empty() ? "the roles cannot be read" : last_line(errors));
  std::map<std::string, std::string> found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (auto tab = line.find('\t'); tab != std::string::npos) found[line.substr(0, tab)] = line.substr(tab + 1);
  return found;
}

std::string role(const std::string& atspi_constant) {
  static const auto names =
      roles_printed_by({"/usr/bin/python3", std::string(NORVEX_TESTS_DIR) + "/accessible_tree.py", "--roles"}, nullptr);
  auto found = names.find(atspi_constant);
  if (found == names.end()) throw std::runtime_error("AT-SPI has no role " + atspi_constant);
  return found->second;
}
