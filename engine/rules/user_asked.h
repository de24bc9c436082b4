#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// Whether the user has just asked a page for a window of its own (a file
// chooser, the print dialog), from what the pane saw of the user's hand.
struct UserHand {
  // When the user last clicked in the page, or pressed Enter or Space there,
  // in monotonic microseconds: none when a key or button was pressed anywhere
  // else in the window since, another key in the page, or a request of the
  // page's has already had it.
  std::optional<std::int64_t> activated_at;
  bool page_has_keyboard;  // the page is the window's focus, and the window the user's
  bool page_in_sight;      // nothing covers the page
};

// How long after the user's click the page may still ask. The page's request
// follows the click through the page's process and its script: it came 4 to
// 35 ms after the click here, at most 45 ms with two cores kept busy; the
// bound leaves ten times that for a slower machine, the sanitizers or a busy
// page. A page that asks later was not asked by that click, and the user may
// already be looking or typing elsewhere.
inline constexpr std::int64_t kUserAskedWithinUs = 500'000;

constexpr bool asked_by_user(const UserHand& hand, std::int64_t now) {
  return hand.activated_at && now - *hand.activated_at >= 0 && now - *hand.activated_at < kUserAskedWithinUs &&
         hand.page_has_keyboard && hand.page_in_sight;
}

}  // namespace engine
