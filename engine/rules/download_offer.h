#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A file a page offers after the user's click, waiting for the user's answer.
struct DownloadOffer {
  std::string file;                   // the name the page suggests, as a plain file name
  std::string site;                   // the host it comes from
  std::optional<std::uint64_t> size;  // in bytes, when the server says
};

// How a download the user was asked about ended.
enum class DownloadEnd {
  Saved,
  Cancelled,       // by the user
  NoSpace,         // the disk is full
  CannotWrite,     // the folder or file could not be written otherwise
  ConnectionLost,  // the network failed or the server stopped sending
  ServerError,     // the server answered with an error in place of the file
};

}  // namespace engine
