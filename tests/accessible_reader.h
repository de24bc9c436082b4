#pragma once

#include <map>
#include <string>
#include <vector>

struct AccessibleNode {
  int depth;
  // As the running AT-SPI names it: compare with role(). kUnanswered where
  // the node did not answer the reader, the error then its name.
  std::string role;
  std::string name;
  bool sensitive = true;    // takes input: a reader says it is unavailable otherwise
  std::string description;  // what a reader says after the name and role
};

inline constexpr const char* kUnanswered = "error";  // as tests/accessible_tree.py writes it

// Why a reader cannot reach this session's accessibility bus, in one line
// that names what is missing; empty when it can. Asked wherever a reader
// connects, so that a test that cannot hear says so instead of failing on
// what it did not hear.
std::string accessibility_bus_problem();

// Reads this process's windows through AT-SPI, as a screen reader would: every
// node in tree order. The reader runs in another process while our main loop
// answers its questions. Throws std::runtime_error, its message one line
// naming what is missing, when the windows cannot be read at all.
std::vector<AccessibleNode> accessible_tree();
// The same of another process, by its id.
std::vector<AccessibleNode> accessible_tree_of(int pid);

// The name the running AT-SPI gives a reader for the role whose constant is
// given ("PUSH_BUTTON", "PANEL", ...): the names differ between releases.
// Throws std::runtime_error for a constant AT-SPI does not have.
std::string role(const std::string& atspi_constant);

// What a command prints of the roles, one a line: the role's constant, a tab,
// and its name. `env` as g_spawn's, nullptr for this process's. Throws
// std::runtime_error, its message the command's last words, when it fails.
std::map<std::string, std::string> roles_printed_by(const std::vector<std::string>& command, char** env);
