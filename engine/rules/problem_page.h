#pragma once

#include <string>
#include <string_view>

namespace engine {

// Why a pane shows its own page in place of the one asked for.
enum class Problem {
  EmptyAddress,
  InvalidAddress,
  NoSuchHost,
  Refused,
  TimedOut,
  Certificate,
  HandshakeFailed,  // something answered, but no secure connection could be agreed
  UnsupportedScheme,
  ScriptAddress,  // javascript:, which would run inside the page shown
  LocalFile,      // a file of this computer, asked for by a page or a server
  DataAddress,    // data: as a page of its own, from a server's redirect
  NotAllowed,     // a port the engine keeps for other services
  NoSuchFile,
  LoginNotOffered,  // a proxy, or a kind of login the program has no window for
  OtherNetwork,
  Crashed,
  OutOfMemory,
};

// The short Spanish page that names the address and the problem in plain words.
std::string problem_page(Problem problem, std::string_view address);

}  // namespace engine
