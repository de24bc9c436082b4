#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <cerrno>
#include <string>

#include "engine/engine_errors.h"

namespace {

using engine::NavigationTracker;
using engine::Problem;

struct Failure {
  GQuark domain;
  int code;
  std::string message;
};

GError* error_of(const Failure& failure) {
  return g_error_new_literal(failure.domain, failure.code, failure.message.c_str());
}

// The engine's errors for a load, as it sends them.
TEST(LoadErrors, SayHowTheLoadEndedAndWhatTheUserIsShown) {
  using End = NavigationTracker::End;
  struct Case {
    Failure failure;
    End unsaved;
    End saved;
    Problem problem;
  };
  // clang-format off
  const Case cases[] = {
      {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "Load request cancelled"},
       End::Cancelled, End::Cancelled, Problem::OtherNetwork},
      {{G_IO_ERROR, G_IO_ERROR_CANCELLED, "Operation was cancelled"}, End::Dropped, End::Dropped, Problem::OtherNetwork},
      {{WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, "Frame load was interrupted"},
       End::Cancelled, End::BecameDownload, Problem::OtherNetwork},
      {{G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Error resolving “nada.invalid”"},
       End::Failed, End::Failed, Problem::NoSuchHost},
      {{G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, "Temporary failure"},
       End::Failed, End::Failed, Problem::NoSuchHost},
      {{G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, "TLS handshake failed"}, End::Failed, End::Failed, Problem::HandshakeFailed},
      {{G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "Connection refused"}, End::Failed, End::Failed, Problem::Refused},
      {{G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "Socket I/O timed out"}, End::Failed, End::Failed, Problem::TimedOut},
      {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, "Unsupported URI scheme"},
       End::Failed, End::Failed, Problem::UnsupportedScheme},
      {{WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, "Cannot show URI"},
       End::Failed, End::Failed, Problem::UnsupportedScheme},
      {{WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, "Not allowed to use restricted network port"},
       End::Failed, End::Failed, Problem::NotAllowed},
      {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, "File does not exist"},
       End::Failed, End::Failed, Problem::NoSuchFile},
      {{G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, "Broken pipe"}, End::Failed, End::Failed, Problem::OtherNetwork},
      {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "Load failed"}, End::Failed, End::Failed, Problem::OtherNetwork},
  };
  // clang-format on
  for (const auto& c : cases) {
    GError* error = error_of(c.failure);
    EXPECT_EQ(engine::load_end(error, false), c.unsaved) << c.failure.message;
    EXPECT_EQ(engine::load_end(error, true), c.saved) << c.failure.message;
    EXPECT_EQ(engine::load_problem(error), c.problem) << c.failure.message;
    g_error_free(error);
  }
}

// A download's, where a full disk's was read off a real download to a full
// file system.
TEST(DownloadErrors, SayHowTheDownloadEnded) {
  struct Case {
    Failure failure;
    engine::DownloadEnd end;
  };
  const Case cases[] = {
      {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER, "User cancelled the download"},
       engine::DownloadEnd::Cancelled},
      {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION, "Error writing to file: No space left on device"},
       engine::DownloadEnd::NoSpace},
      {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION,
        std::string("Error al escribir en el archivo: ") + g_strerror(ENOSPC)},
       engine::DownloadEnd::NoSpace},
      {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION, "Error opening file: Permission denied"},
       engine::DownloadEnd::CannotWrite},
      {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, "Connection terminated unexpectedly"},
       engine::DownloadEnd::ConnectionLost},
      {{G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, "Unexpected end of stream"}, engine::DownloadEnd::ConnectionLost},
  };
  for (const auto& c : cases) {
    GError* error = error_of(c.failure);
    EXPECT_EQ(engine::download_end(error), c.end) << c.failure.message;
    g_error_free(error);
  }
}

}  // namespace
