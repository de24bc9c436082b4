#pragma once

#include <string>
#include <vector>

struct AccessibleNode {
  int depth;
  std::string role;
  std::string name;
};

// Reads this process's windows through AT-SPI, as a screen reader would: every
// node in tree order. The reader runs in another process while our main loop
// answers its questions.
std::vector<AccessibleNode> accessible_tree();
