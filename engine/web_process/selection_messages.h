#pragma once

// What a pane tells its page's web process about the user's own clicks,
// drags and keys in the page while it is in sight, which a selection the
// page makes is the user's only within a moment of: "(b)", whether a button
// is held down in the page now. The pane tells it before the page has the
// input itself.
namespace engine::selection_messages {

inline constexpr const char* kUserInput = "norvex-user-input";

// How long after the user's last input in a page a selection made there is
// still the user's doing: the page's process handles the input first, and a
// busy machine may take a while.
inline constexpr long long kUserInputLastsUs = 1'000'000;

}  // namespace engine::selection_messages
