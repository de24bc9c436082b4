#pragma once

#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/browser.h"
#include "engine/gobject_ptr.h"
#include "engine/page_part.h"
#include "engine/rules/download_tracker.h"

namespace engine {

// The downloads of one pane's pages, between the engine and whoever asks the
// user about them: the tracker decides, this carries it out.
class PaneDownloads final : public PagePart {
 public:
  PaneDownloads(WebKitWebView* view, const DownloadQuestion::Show& show);
  // Downloads still under way end with the pane, unreported.
  ~PaneDownloads() override;
  PaneDownloads(const PaneDownloads&) = delete;
  PaneDownloads& operator=(const PaneDownloads&) = delete;

  // Sends each download of the session to the pane whose page started it;
  // one that no pane started is cancelled.
  static void follow(WebKitNetworkSession* session);
  static void stop_following(WebKitNetworkSession* session);

  // The user asked the pane, or one of its frames, for the address: a click,
  // the address typed (or its server's redirect), a menu's entry to save it.
  void clicked(const std::string& uri) { tracker_.clicked(uri); }
  // The user asked to save what is at the address: asked about like a clicked link.
  void save_from_menu(const std::string& uri);
  // What the pane leaves unanswered is cancelled.
  void leave(bool now) override;
  // What of the last page's downloads has ended goes, and what goes on is
  // told it is of that page no more.
  void page_shown(const std::string&) override;

 private:
  struct Transfer {
    GObjectPtr<WebKitDownload> download;
    std::string file;                            // the plain name the page suggested
    std::string path;                            // where it is saved, once the user said so
    std::unique_ptr<DownloadQuestion> question;  // once the user is asked
  };
  static void on_started(WebKitNetworkSession*, WebKitDownload* download, gpointer);
  static gboolean on_decide_destination(WebKitDownload* download, char* suggested, gpointer data);
  static void on_received_data(WebKitDownload* download, guint64, gpointer data);
  static void on_failed(WebKitDownload* download, GError* error, gpointer data);
  static void on_finished(WebKitDownload* download, gpointer data);
  void start(WebKitDownload* download);
  void save(DownloadTracker::Id id);
  void save_as(DownloadTracker::Id id, const std::string& path);
  void cancel(DownloadTracker::Id id);
  // chosen: the path the user chose to save it to, if any.
  void carry_out(DownloadTracker::Id id, DownloadTracker::Do what, const std::string& chosen = "");
  void report_end(DownloadTracker::Id id, std::optional<DownloadEnd> end);
  void forget(DownloadTracker::Id id);
  DownloadTracker::Id id_of(WebKitDownload* download) const;

  WebKitWebView* view_;
  const DownloadQuestion::Show& show_;
  DownloadTracker tracker_;
  std::map<DownloadTracker::Id, Transfer> transfers_;
  std::vector<std::unique_ptr<DownloadQuestion>> ended_;  // on the page shown
};

}  // namespace engine
