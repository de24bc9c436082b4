#include "engine/rules/user_asked.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::asked_by_user;
using engine::kUserAskedWithinUs;
using engine::UserHand;

constexpr std::int64_t kNow = 100'000'000;

struct AskedCase {
  const char* what;
  UserHand hand;
  bool asked;
};

// clang-format off
const AskedCase kAskedCases[] = {
    {"a click just now, in the page the user sees",  {kNow - 50'000, true, true}, true},
    {"a click at the very moment",                   {kNow, true, true}, true},
    {"a click just inside the bound",                {kNow - kUserAskedWithinUs + 1, true, true}, true},
    {"a click at the bound",                         {kNow - kUserAskedWithinUs, true, true}, false},
    {"a click 700 ms ago",                           {kNow - 700'000, true, true}, false},
    {"no click, or a press elsewhere since",         {std::nullopt, true, true}, false},
    {"the keyboard is elsewhere",                    {kNow - 50'000, false, true}, false},
    {"the page is covered",                          {kNow - 50'000, true, false}, false},
    {"a click from a clock gone back",               {kNow + 1'000, true, true}, false},
};
// clang-format on

TEST(UserAsked, OnlyTheUsersOwnClickJustNowInThePageInSightAsks) {
  for (const auto& c : kAskedCases) EXPECT_EQ(asked_by_user(c.hand, kNow), c.asked) << c.what;
}

}  // namespace
