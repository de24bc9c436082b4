#include "engine/rules/download_tracker.h"

#include <algorithm>

namespace engine {

void DownloadTracker::clicked(const std::string& uri) {
  clicks_.push_back(uri);
  if (clicks_.size() > kMaxClicks) clicks_.pop_front();
}

void DownloadTracker::page_changed() { clicks_.clear(); }

std::vector<DownloadTracker::Id> DownloadTracker::left() {
  std::vector<Id> dropped;
  for (auto download = downloads_.begin(); download != downloads_.end();) {
    if (download->second.state == State::Saving) {
      ++download;
      continue;
    }
    dropped.push_back(download->first);
    download = downloads_.erase(download);
  }
  return dropped;
}

std::optional<DownloadTracker::Id> DownloadTracker::started(const std::string& uri, bool someone_to_ask) {
  auto click = std::find(clicks_.begin(), clicks_.end(), uri);
  if (click == clicks_.end() || !someone_to_ask || asking()) return std::nullopt;
  // One click, one download: a page cannot repeat it on its own.
  clicks_.erase(click);
  Id id = next_++;
  downloads_[id] = {State::Started};
  return id;
}

DownloadTracker::Do DownloadTracker::named(Id id) {
  auto found = downloads_.find(id);
  if (found == downloads_.end() || found->second.state != State::Started) return Do::Nothing;
  found->second.state = State::Asking;
  return Do::Ask;
}

DownloadTracker::Do DownloadTracker::answered(Id id, bool save) {
  auto found = downloads_.find(id);
  if (found == downloads_.end() || found->second.state != State::Asking) return Do::Nothing;
  if (!save) {
    downloads_.erase(found);
    return Do::Cancel;
  }
  found->second.state = State::Saving;
  return Do::Save;
}

DownloadTracker::Do DownloadTracker::cancel(Id id) {
  auto found = downloads_.find(id);
  if (found == downloads_.end() || found->second.state != State::Saving || found->second.cancelled) return Do::Nothing;
  found->second.cancelled = true;
  return Do::Cancel;
}

std::optional<DownloadEnd> DownloadTracker::finished(Id id) {
  auto found = downloads_.find(id);
  if (found == downloads_.end()) return std::nullopt;
  auto download = found->second;
  downloads_.erase(found);
  if (download.state != State::Saving) return std::nullopt;
  return download.cancelled ? DownloadEnd::Cancelled : DownloadEnd::Saved;
}

std::optional<DownloadEnd> DownloadTracker::failed(Id id, DownloadEnd why) {
  auto found = downloads_.find(id);
  if (found == downloads_.end()) return std::nullopt;
  auto download = found->second;
  downloads_.erase(found);
  if (download.state == State::Started) return std::nullopt;
  return download.cancelled ? DownloadEnd::Cancelled : why;
}

std::optional<DownloadTracker::State> DownloadTracker::state(Id id) const {
  auto found = downloads_.find(id);
  if (found == downloads_.end()) return std::nullopt;
  return found->second.state;
}

bool DownloadTracker::asking() const {
  return std::any_of(downloads_.begin(), downloads_.end(),
                     [](const auto& download) { return download.second.state != State::Saving; });
}

}  // namespace engine
