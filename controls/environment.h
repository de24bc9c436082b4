#pragma once

#include <string>
#include <vector>

// What the program puts into its own environment. Each part decides its
// variables from what it finds there, and the start of main sets them all at
// once (app/start_environment.h), before any thread exists: a thread that
// reads the environment while another changes it may crash.
struct EnvironmentVariable {
  std::string name;
  std::string value;
  bool operator==(const EnvironmentVariable&) const = default;
};
using EnvironmentChanges = std::vector<EnvironmentVariable>;
