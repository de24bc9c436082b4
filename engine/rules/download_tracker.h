#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/download_offer.h"

namespace engine {

// Decides which downloads the pages of one pane may start, and follows each
// one until it ends. It knows nothing of the engine: the engine's signals come
// in as the calls below, each answering what the engine is to do.
//
// A download is started by the engine before anyone is asked; it writes
// nothing until it is given a file. A user's click in the page grants one
// download of the address clicked, until the pane shows another page:
//
//   state    | event                                      | then
//   ---------+--------------------------------------------+----------------------------------------
//   (none)   | the engine starts a download of an address | Started: the engine is to wait for
//            | the user clicked, no question is open in   | the file's name
//            | the pane, and someone can be asked         |
//            | any other download (no click, a question   | refused: the engine cancels it, nobody
//            | already open, nobody to ask)               | is asked
//   Started  | the engine names the file                  | Asking: the user is asked
//   Asking   | "Guardar"                                  | Saving: the engine writes the file
//            | "Cancelar"                                 | cancelled; forgotten, nothing written
//   Saving   | data arrives                               | progress reported
//            | the user cancels                           | cancelled; the end is reported
//            | finished                                   | Saved reported; forgotten
//   Asking,  | failed (the network, the disk, the pane     | the failure reported; forgotten
//   Saving   | going)                                     |
//   Started  | failed                                     | forgotten: nobody was asked
//   Started, | the pane leaves the page it came from      | dropped: the engine cancels it,
//   Asking   |                                            | nothing written
//
// So the files written, and their number, are the ones the user said
// "Guardar" to, and a page holds at most one question open at a time.
class DownloadTracker {
 public:
  using Id = unsigned;
  enum class State { Started, Asking, Saving };

  // What the engine is to do after an event.
  enum class Do {
    Nothing,
    Cancel,  // cancel the download in the engine
    Ask,     // offer it to the user
    Save,    // give the engine the file
  };

  // Clicked addresses kept at most; a click is spent within the moment.
  static constexpr size_t kMaxClicks = 8;

  // A user's click asked the pane, or one of its frames, for the address.
  void clicked(const std::string& uri);
  // The pane shows another page: earlier clicks grant nothing more.
  void page_changed();
  // The pane leaves its page: every download of it not yet answered is
  // dropped, for the engine to cancel. Their ids.
  std::vector<Id> left();

  // The engine started a download of the address. Its id, or nothing when
  // refused (the engine is to cancel it).
  std::optional<Id> started(const std::string& uri, bool someone_to_ask);
  Do named(Id id);
  Do answered(Id id, bool save);
  // "Cancelar" while the file is being written.
  Do cancel(Id id);
  // How the download ended, to tell the user; nothing when there is nothing
  // to tell.
  std::optional<DownloadEnd> finished(Id id);
  // The engine gave up on the download, for `why`; the user's own cancel
  // comes back as a failure too, and is told as the cancel it was.
  std::optional<DownloadEnd> failed(Id id, DownloadEnd why);

  std::optional<State> state(Id id) const;
  bool asking() const;

 private:
  struct Download {
    State state;
    bool cancelled = false;  // by the user, while it was being written
  };

  std::deque<std::string> clicks_;
  std::map<Id, Download> downloads_;
  Id next_ = 1;
};

}  // namespace engine
