#include "engine/rules/find_matches.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using engine::FindMatches;

// What a bar would read after the steps: "?" nothing known, "-" none found,
// "c/n" the current match of n (n+ for more than n).
std::string read(const FindMatches& matches) {
  switch (matches.state()) {
    case FindMatches::State::Unknown: return "?";
    case FindMatches::State::None: return "-";
    case FindMatches::State::At:
      return std::to_string(matches.current()) + "/" + std::to_string(matches.count()) + (matches.more() ? "+" : "");
  }
  return "";
}

// Steps, one letter each: s searching, f found, x not found, then c3 (counted
// 3), and > next, < previous. After each step, what it reads.
struct FindCase {
  const char* what;
  std::vector<std::string> steps;
  std::vector<std::string> reads;
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.what; }

class FindMatchesSteps : public testing::TestWithParam<FindCase> {};

TEST_P(FindMatchesSteps, ReadAsTheEngineAnswersAndTheUserMoves) {
  FindMatches matches;
  ASSERT_EQ(GetParam().steps.size(), GetParam().reads.size());
  for (size_t i = 0; i < GetParam().steps.size(); ++i) {
    const auto& step = GetParam().steps[i];
    if (step == "s")
      matches.searching();
    else if (step == "f")
      matches.found();
    else if (step == "x")
      matches.not_found();
    else if (step == ">")
      matches.next();
    else if (step == "<")
      matches.previous();
    else if (step[0] == 'c')
      matches.counted(std::stoull(step.substr(1)));
    EXPECT_EQ(read(matches), GetParam().reads[i]) << "after step " << i << " (" << step << ")";
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FindMatchesSteps, testing::Values(
    FindCase{"found then counted",  {"s", "f", "c3"},                         {"?", "?", "1/3"}},
    FindCase{"counted then found",  {"s", "c3", "f"},                         {"?", "?", "1/3"}},
    FindCase{"next wraps",          {"s", "f", "c3", ">", ">", ">"},          {"?", "?", "1/3", "2/3", "3/3", "1/3"}},
    FindCase{"previous wraps",      {"s", "f", "c3", "<", "<", ">"},          {"?", "?", "1/3", "3/3", "2/3", "3/3"}},
    FindCase{"one match",           {"s", "f", "c1", ">", "<"},               {"?", "?", "1/1", "1/1", "1/1"}},
    FindCase{"none",                {"s", "x", "c0"},                         {"?", "-", "-"}},
    FindCase{"none counted first",  {"s", "c0", "x"},                         {"?", "?", "-"}},
    FindCase{"moves before answers", {"s", ">", "<", "f", "c2"},              {"?", "?", "?", "?", "1/2"}},
    FindCase{"moves when none",     {"s", "x", "c0", ">", "<"},               {"?", "-", "-", "-", "-"}},
    FindCase{"a new text starts over", {"s", "f", "c3", ">", "s", "f", "c5"}, {"?", "?", "1/3", "2/3", "?", "?", "1/5"}},
    FindCase{"fewer on a recount",  {"s", "f", "c3", ">", ">", "c2"},         {"?", "?", "1/3", "2/3", "3/3", "2/2"}},
    FindCase{"past the most",       {"s", "f", "c4294967295", "<", ">", ">"},
                                    {"?", "?", "1/1000+", "1/1000+", "2/1000+", "3/1000+"}},
    FindCase{"the most exactly",    {"s", "f", "c1000", "<"},                 {"?", "?", "1/1000", "1000/1000"}}),
    [](const testing::TestParamInfo<FindCase>& info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });
// clang-format on

}  // namespace
