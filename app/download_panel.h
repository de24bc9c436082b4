#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <cstdint>
#include <functional>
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
// and covered by no later one, then lets the page go and follows the
// download to its end, when "Cerrar" takes it away. Once the pane shows
// another page, what goes on of it is one small line at the pane's foot
// that names no site: the page under it is not the one it came from.
class DownloadPanel : public Gtk::Box {
 public:
  // The user done with it, after "Cancelar" while it asks or "Cerrar" at
  // the end, it comes off the page.
  DownloadPanel(const engine::DownloadOffer& offer, std::function<void()> saved, std::function<void()> cancelled);
  ~DownloadPanel() override;

  void show_progress(std::uint64_t received, std::optional<std::uint64_t> total);
  void show_end(engine::DownloadEnd end, const std::string& saved_as);
  // The pane shows another page.
  void shrink();
  bool ended() const { return ended_; }
  // Whether "Guardar" saves yet.
  bool ready() const { return ready_.ready(); }
  bool small() const { return small_; }
  // Inside the user's "Cancelar" to the question.
  bool answering() const { return answering_; }

  Gtk::Label Message;
  Gtk::ProgressBar Progress;
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Save{"Guardar"};
  Gtk::Button Close{"Cerrar"};

 private:
  void on_Save_click();
  void on_Cancel_click();
  void close();

  std::string file_;
  std::function<void()> saved_;
  std::function<void()> cancelled_;
  bool saving_ = false;
  bool ended_ = false;
  bool small_ = false;
  bool answering_ = false;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL, 12};
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
  ReadyDelay ready_{*this, {&Save}};
};

// The download panels of the panes: one for each download a pane offers,
// over that pane's page, for as long as the engine keeps its question or
// until the user is done with it.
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
};
