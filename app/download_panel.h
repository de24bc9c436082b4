#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "controls/page_layer.h"
#include "controls/ready_delay.h"
#include "engine/browser.h"

// The panel's texts, in Spanish.
std::string size_text(std::uint64_t bytes);
std::string question_text(const engine::DownloadOffer& offer);
std::string progress_text(const std::string& file, std::uint64_t received, std::optional<std::uint64_t> total);
// `saved_as` is the file's path, for a download saved.
std::string end_text(const std::string& file, engine::DownloadEnd end, const std::string& saved_as);

// One download a page offers, over that pane's page: it asks the user, with
// "Guardar" and "Cancelar", holding the page up as a page's question does,
// then lets the page go and follows the download to its end, when "Cerrar"
// takes it away.
class DownloadPanel : public Gtk::Box {
 public:
  // closed: the user is done with it, after "Cancelar" while it asks or
  // "Cerrar" at the end.
  DownloadPanel(const engine::DownloadOffer& offer, std::function<void()> saved, std::function<void()> cancelled,
                std::function<void()> closed);
  ~DownloadPanel() override;

  void show_progress(std::uint64_t received, std::optional<std::uint64_t> total);
  void show_end(engine::DownloadEnd end, const std::string& saved_as);
  bool ended() const { return ended_; }
  // Whether "Guardar" saves yet.
  bool ready() const { return ready_.ready(); }

  Gtk::Label Message;
  Gtk::ProgressBar Progress;
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Save{"Guardar"};
  Gtk::Button Close{"Cerrar"};

 private:
  void on_Save_click();
  void on_Cancel_click();

  std::string file_;
  std::function<void()> saved_;
  std::function<void()> cancelled_;
  std::function<void()> closed_;
  bool saving_ = false;
  bool ended_ = false;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
  ReadyDelay ready_{*this, {&Save}};
};

// The download panels of the panes: one for each download a pane offers,
// over that pane's page, until the user is done with it.
class DownloadPanels {
 public:
  DownloadPanels() = default;
  DownloadPanels(const DownloadPanels&) = delete;
  DownloadPanels& operator=(const DownloadPanels&) = delete;

  // Shows each download a browser offers over the layer of its page; a
  // panel takes the keyboard when user_is_here() says the user is in that pane.
  engine::DownloadQuestion::Show over(PageLayer& layer, std::function<bool()> user_is_here);

 private:
  class Followed;
  std::unique_ptr<engine::DownloadQuestion> show(PageLayer& layer, const std::function<bool()>& user_is_here,
                                                 const engine::DownloadOffer& offer,
                                                 engine::DownloadQuestion::Answers answers);
  DownloadPanel* panel(unsigned key) const;
  void discard(unsigned key);

  unsigned shown_ = 0;  // panels shown so far, for each one's key
  std::map<unsigned, std::unique_ptr<DownloadPanel>> panels_;
};
