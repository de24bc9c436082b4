#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "app/engine/download_offer.h"
#include "app/twips.h"

namespace engine {

// The browser control of one pane: what the program asks of the web engine.
// The engine fetches, renders and keeps its own back-and-forward list; the
// program drives it through these members and listens to NavigateComplete2.
class Browser {
 public:
  virtual ~Browser() = default;

  // Starts loading the text as typed and returns at once. A text without a
  // scheme is completed here, since no caller adds one.
  virtual void Navigate2(const Glib::ustring& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  virtual void Stop() = 0;
  // The location of the top-level document.
  virtual Glib::ustring LocationURL() const = 0;

  // Raised on the GUI thread, after the call that started it has returned,
  // whenever the pane reaches a new location: a committed top-level load or a
  // move within the page. Arguments: the browser and the address reached.
  using NavigateComplete2Signal = sigc::signal<void(Browser&, const Glib::ustring&)>;
  NavigateComplete2Signal& signal_NavigateComplete2() { return navigate_complete2_; }

  // Placement in the main window, in twips; the host moves the control at once.
  float Left() const { return static_cast<float>(placement_.Left); }
  float Top() const { return static_cast<float>(placement_.Top); }
  float Width() const { return static_cast<float>(placement_.Width); }
  float Height() const { return static_cast<float>(placement_.Height); }
  void set_Left(float v) { place(&TwipRect::Left, v); }
  void set_Top(float v) { place(&TwipRect::Top, v); }
  void set_Width(float v) { place(&TwipRect::Width, v); }
  void set_Height(float v) { place(&TwipRect::Height, v); }
  const TwipRect& placement() const { return placement_; }
  sigc::signal<void()>& signal_placement_changed() { return placement_changed_; }

  // The widget that shows the page.
  virtual Gtk::Widget& widget() = 0;

  // Sending a link to the other pane, from the engine's context menu: the
  // entry is offered while offered() says so, and choosing it raises the
  // signal with the link's address.
  void set_other_pane_offer(std::function<bool()> offered) { other_pane_offered_ = std::move(offered); }
  sigc::signal<void(const Glib::ustring&)>& signal_open_in_other_pane() { return open_in_other_pane_; }

  // Downloads. One that a user's click in the page asked for is offered here,
  // one at a time; the engine writes nothing until it is saved, and refuses
  // every download while nobody listens. A saved one reports its progress
  // (bytes received, and the total when known) and then its end, with the
  // name it was saved under; one cancelled while offered reports nothing more.
  virtual void save_download(unsigned id) = 0;
  virtual void cancel_download(unsigned id) = 0;
  sigc::signal<void(const DownloadOffer&)>& signal_download_offered() { return download_offered_; }
  using DownloadProgressSignal = sigc::signal<void(unsigned, std::uint64_t, std::optional<std::uint64_t>)>;
  DownloadProgressSignal& signal_download_progress() { return download_progress_; }
  using DownloadEndedSignal = sigc::signal<void(unsigned, DownloadEnd, const std::string&)>;
  DownloadEndedSignal& signal_download_ended() { return download_ended_; }

 protected:
  NavigateComplete2Signal navigate_complete2_;
  std::function<bool()> other_pane_offered_;
  sigc::signal<void(const Glib::ustring&)> open_in_other_pane_;
  sigc::signal<void(const DownloadOffer&)> download_offered_;
  DownloadProgressSignal download_progress_;
  DownloadEndedSignal download_ended_;

 private:
  void place(double TwipRect::*edge, float value) {
    placement_.*edge = value;
    placement_changed_.emit();
  }
  TwipRect placement_;
  sigc::signal<void()> placement_changed_;
};

}  // namespace engine
