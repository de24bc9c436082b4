#include "engine/engine_errors.h"

#include <locale.h>
#include <string.h>
#include <webkit/webkit.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// The engine passes a full disk on as a failure to write, naming the
// system's reason only in its message: untranslated, as its network process
// writes it, or in the program's language.
bool disk_full(const char* message) {
  if (std::strstr(message, g_strerror(ENOSPC))) return true;
  locale_t untranslated = newlocale(LC_ALL_MASK, "C", nullptr);
  bool full = untranslated && std::strstr(message, strerror_l(ENOSPC, untranslated));
  if (untranslated) freelocale(untranslated);
  return full;
}

}  // namespace

NavigationTracker::End load_end(const GError* error, bool saved) {
  using End = NavigationTracker::End;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return End::Cancelled;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return End::Dropped;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
    return saved ? End::BecameDownload : End::Cancelled;
  return End::Failed;
}

Problem load_problem(const GError* error) {
  if (error->domain == G_RESOLVER_ERROR) return Problem::NoSuchHost;
  if (error->domain == G_TLS_ERROR) return Problem::HandshakeFailed;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) return Problem::Refused;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return Problem::TimedOut;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI))
    return Problem::UnsupportedScheme;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT))
    return Problem::NotAllowed;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST))
    return Problem::NoSuchFile;
  return Problem::OtherNetwork;
}

DownloadEnd download_end(const GError* error) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    return DownloadEnd::Cancelled;
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
    return disk_full(error->message) ? DownloadEnd::NoSpace : DownloadEnd::CannotWrite;
  return DownloadEnd::ConnectionLost;
}

}  // namespace engine
