#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/browser.h"

// The window's texts, in Spanish.
std::string size_text(std::uint64_t bytes);
std::string question_text(const engine::DownloadOffer& offer);
std::string progress_text(const std::string& file, std::uint64_t received, std::optional<std::uint64_t> total);
// `saved_as` is the file's path, for a download saved.
std::string end_text(const std::string& file, engine::DownloadEnd end, const std::string& saved_as);

// One download a page offers: it asks the user, with "Guardar" and
// "Cancelar", then follows the download to its end. Closing it while it asks
// says no; closing it while the file is being written leaves the download
// going, and the window comes back to tell its end.
class DownloadWindow : public Gtk::Window {
 public:
  DownloadWindow(const engine::DownloadOffer& offer, std::function<void()> saved, std::function<void()> cancelled);
  ~DownloadWindow() override;

  void show_progress(std::uint64_t received, std::optional<std::uint64_t> total);
  void show_end(engine::DownloadEnd end, const std::string& saved_as);
  bool ended() const { return ended_; }

  Gtk::Label Message;
  Gtk::ProgressBar Progress;
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Save{"Guardar"};
  Gtk::Button Close{"Cerrar"};

 private:
  void on_Save_click();
  void on_Cancel_click();
  bool on_close_request() override;

  std::string file_;
  std::function<void()> saved_;
  std::function<void()> cancelled_;
  bool saving_ = false;
  bool ended_ = false;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
};

// The download windows of the panes: one for each download a pane offers,
// until the user closes it after its end.
class DownloadWindows {
 public:
  DownloadWindows() = default;
  DownloadWindows(const DownloadWindows&) = delete;
  DownloadWindows& operator=(const DownloadWindows&) = delete;

  void follow(engine::Browser& browser);

  // The window of a pane's download, or nullptr.
  DownloadWindow* window(engine::Browser& browser, unsigned id) const;

 private:
  using Key = std::pair<engine::Browser*, unsigned>;
  void on_browser_download_offered(engine::Browser& browser, const engine::DownloadOffer& offer);
  void on_browser_download_progress(engine::Browser& browser, unsigned id, std::uint64_t received,
                                    std::optional<std::uint64_t> total);
  void on_browser_download_ended(engine::Browser& browser, unsigned id, engine::DownloadEnd end,
                                 const std::string& saved_as);
  void discard(Key key);

  std::map<Key, std::unique_ptr<DownloadWindow>> windows_;
};
