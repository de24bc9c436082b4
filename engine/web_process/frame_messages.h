#pragma once

// What the web processes tell a pane about a page's alert, confirm or prompt
// that comes from a frame of another origin than the top page's. The first
// message, "(st)", names the frame's origin and a token just before the
// frame's message is shown; the second, "(t)" with the same token, comes once
// it has been answered. The engine's messages arrive in the order they were
// sent, and the frame's own message between the two.
namespace engine::frame_messages {

inline constexpr const char* kAsking = "norvex-frame-asks";
inline constexpr const char* kAnswered = "norvex-frame-answered";

}  // namespace engine::frame_messages
