#include "engine/pane_downloads.h"

#include <glib/gstdio.h>

#include <set>

#include "engine/engine_errors.h"
#include "engine/rules/address.h"
#include "engine/rules/downloads.h"

namespace engine {
namespace {

constexpr const char* kPane = "norvex-downloads";
constexpr const char* kId = "norvex-download-id";

// Names given to downloads still under way. Their files may not be there yet,
// and downloads that start together must not be given the same free name.
std::set<std::string>& names_in_use() {
  static std::set<std::string> names;
  return names;
}

std::optional<std::uint64_t> size_of(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  // The engine says 0 for a length the server did not give.
  guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
  if (length == 0) return std::nullopt;
  return length;
}

// What an HTTP server sends with an error status is its page about the
// error, not the file: a missing video's 404 page is no video.
bool answered_with_error(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
  return uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:")) &&
         webkit_uri_response_get_status_code(response) >= 400;
}

}  // namespace

PaneDownloads::PaneDownloads(WebKitWebView* view, const DownloadQuestion::Show& show) : view_(view), show_(show) {
  g_object_set_data(G_OBJECT(view_), kPane, this);
}

PaneDownloads::~PaneDownloads() {
  g_object_set_data(G_OBJECT(view_), kPane, nullptr);
  while (!transfers_.empty()) {
    auto download = share(transfers_.begin()->second.download.get());
    forget(transfers_.begin()->first);
    webkit_download_cancel(download.get());
  }
}

void PaneDownloads::follow(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_started), nullptr);
}

void PaneDownloads::stop_following(WebKitNetworkSession* session) {
  g_signal_handlers_disconnect_by_func(session, reinterpret_cast<gpointer>(on_started), nullptr);
}

void PaneDownloads::on_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  auto* pane = view ? static_cast<PaneDownloads*>(g_object_get_data(G_OBJECT(view), kPane)) : nullptr;
  if (pane)
    pane->start(download);
  else
    webkit_download_cancel(download);
}

void PaneDownloads::start(WebKitDownload* download) {
  auto id =
      tracker_.started(webkit_uri_request_get_uri(webkit_download_get_request(download)), static_cast<bool>(show_));
  if (!id) {
    webkit_download_cancel(download);
    return;
  }
  transfers_[*id] = {share(download), "", "", nullptr};
  g_object_set_data(G_OBJECT(download), kId, GUINT_TO_POINTER(*id));
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), this);
  g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), this);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), this);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), this);
}

DownloadTracker::Id PaneDownloads::id_of(WebKitDownload* download) const {
  return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(download), kId));
}

// Handled here always: left alone, the engine would save the file at once.
// The engine waits, writing nothing, until the user's answer gives it a file.
gboolean PaneDownloads::on_decide_destination(WebKitDownload* download, char* suggested, gpointer data) {
  auto* self = static_cast<PaneDownloads*>(data);
  auto id = self->id_of(download);
  auto& transfer = self->transfers_.at(id);
  transfer.file = download_name(suggested ? suggested : "");
  auto what = self->tracker_.named(id);
  if (what != DownloadTracker::Do::Ask) {
    self->carry_out(id, what);
    return TRUE;
  }
  auto site = host_of_address(webkit_uri_request_get_uri(webkit_download_get_request(download)));
  if (site.empty()) site = host_of_address(webkit_web_view_get_uri(self->view_));
  bool error = answered_with_error(download);
  transfer.question = self->show_({transfer.file, site, error ? std::nullopt : size_of(download)},
                                  {[self, id] { self->save(id); }, [self, id] { self->cancel(id); },
                                   [self, id](const std::string& path) { self->save_as(id, path); }});
  if (error) {
    // Told, not asked: there is nothing to save.
    auto held = share(download);
    self->report_end(id, self->tracker_.failed(id, DownloadEnd::ServerError));
    webkit_download_cancel(held.get());
  }
  return TRUE;
}

void PaneDownloads::save_from_menu(const std::string& uri) {
  clicked(uri);
  // Followed through the session, as every download is.
  g_object_unref(webkit_web_view_download_uri(view_, uri.c_str()));
}

void PaneDownloads::leave(bool) {
  for (auto id : tracker_.left()) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) continue;
    auto download = share(found->second.download.get());
    forget(id);
    webkit_download_cancel(download.get());
  }
}

void PaneDownloads::page_shown(const std::string&) {
  tracker_.page_changed();
  leave(false);
  ended_.clear();
  for (auto& [id, transfer] : transfers_)
    if (transfer.question) transfer.question->page_left();
}

void PaneDownloads::save(DownloadTracker::Id id) { carry_out(id, tracker_.answered(id, true)); }

void PaneDownloads::save_as(DownloadTracker::Id id, const std::string& path) {
  if (path.empty()) return;
  carry_out(id, tracker_.answered(id, true), path);
}

void PaneDownloads::cancel(DownloadTracker::Id id) {
  auto what = tracker_.answered(id, false);
  carry_out(id, what == DownloadTracker::Do::Nothing ? tracker_.cancel(id) : what);
}

void PaneDownloads::carry_out(DownloadTracker::Id id, DownloadTracker::Do what, const std::string& chosen) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  auto& transfer = found->second;
  switch (what) {
    case DownloadTracker::Do::Save: {
      auto taken = [](const std::string& p) {
        return names_in_use().count(p) > 0 || g_file_test(p.c_str(), G_FILE_TEST_EXISTS);
      };
      // A file the user chose to replace in the chooser, which asked first,
      // is replaced; one another download is writing is not.
      bool replaces = !chosen.empty() && names_in_use().count(chosen) == 0;
      transfer.path = replaces ? chosen : download_path(download_folder(), transfer.file, taken);
      names_in_use().insert(transfer.path);
      webkit_download_set_allow_overwrite(transfer.download.get(), replaces);
      webkit_download_set_destination(transfer.download.get(), transfer.path.c_str());
      break;
    }
    case DownloadTracker::Do::Cancel: {
      // Cancelled while asked, the download is over for the user: nothing
      // more of it is reported.
      auto download = share(transfer.download.get());
      if (!tracker_.state(id)) forget(id);
      webkit_download_cancel(download.get());
      break;
    }
    case DownloadTracker::Do::Ask:
    case DownloadTracker::Do::Nothing: break;
  }
}

void PaneDownloads::on_received_data(WebKitDownload* download, guint64, gpointer data) {
  auto* self = static_cast<PaneDownloads*>(data);
  if (auto& question = self->transfers_.at(self->id_of(download)).question)
    question->progress(webkit_download_get_received_data_length(download), size_of(download));
}

void PaneDownloads::on_failed(WebKitDownload* download, GError* error, gpointer data) {
  auto* self = static_cast<PaneDownloads*>(data);
  auto id = self->id_of(download);
  self->report_end(id, self->tracker_.failed(id, download_end(error)));
}

void PaneDownloads::on_finished(WebKitDownload* download, gpointer data) {
  auto* self = static_cast<PaneDownloads*>(data);
  auto id = self->id_of(download);
  self->report_end(id, self->tracker_.finished(id));
}

void PaneDownloads::report_end(DownloadTracker::Id id, std::optional<DownloadEnd> end) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  auto question = std::move(found->second.question);
  auto path = found->second.path;
  forget(id);
  if (!end || !question) return;
  question->ended(*end, path);
  ended_.push_back(std::move(question));
}

// The download goes on without the pane hearing of it again; its name is
// free once it is gone.
void PaneDownloads::forget(DownloadTracker::Id id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  g_signal_handlers_disconnect_by_data(found->second.download.get(), this);
  names_in_use().erase(found->second.path);
  transfers_.erase(found);
}

}  // namespace engine
