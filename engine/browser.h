#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rules/download_offer.h"
#include "engine/rules/find_matches.h"

namespace engine {

// A page's alert, confirm, prompt or "leave this page?" question while the
// window side shows it. The engine keeps it until the page has its answer or
// the pane leaves the page, and then takes it off the screen and discards it.
class PageMessage {
 public:
  enum class Kind { Alert, Confirm, Prompt, LeavePage };
  struct Answer {
    bool accepted = false;
    std::string text;      // what the prompt's box held, when accepted
    bool silence = false;  // the user wants no more messages from this page
  };
  using Answered = std::function<void(const Answer&)>;
  // Shows a message and calls back once with the user's answer. offer_silence:
  // the user may stop a page that asks again and again.
  using Show =
      std::function<std::unique_ptr<PageMessage>(Kind kind, std::string_view site, std::string_view message,
                                                 std::string_view default_text, bool offer_silence, Answered answered)>;

  virtual ~PageMessage() = default;
  // Off the screen at once; the engine discards it once the answer's call has returned.
  virtual void withdraw() = 0;
};

// A site's request for a user name and password (HTTP authentication) while
// the window side asks the user. The engine keeps it until the user answers or
// the pane leaves the page, and then takes it off the screen and discards it.
// Nothing the user gives outlives the run.
class LoginRequest {
 public:
  struct Login {
    std::string user;
    std::string password;
  };
  // The user's name and password, or none when the user would rather not log in.
  using Answered = std::function<void(const std::optional<Login>&)>;
  // Asks for a name and password and calls back once with the answer. site:
  // the host, with its port when not the usual one; realm: the site's own name
  // for what it protects, perhaps empty; encrypted: nobody on the way can read
  // the password; retry: the last name and password given were refused.
  using Show = std::function<std::unique_ptr<LoginRequest>(std::string_view site, std::string_view realm,
                                                           bool encrypted, bool retry, Answered answered)>;

  virtual ~LoginRequest() = default;
  // Off the screen at once; the engine discards it once the answer's call has returned.
  virtual void withdraw() = 0;
};

// A file a page offers after the user's click, while the window side asks
// the user about it and then follows it. The engine tells it how a saved
// download goes. It keeps it while the download is under way and, once
// ended, until the pane shows another page; discarding it takes it off the
// screen. A question still unanswered when the pane leaves its page is
// cancelled and discarded with it, as is one the user cancelled.
class DownloadQuestion {
 public:
  // The user's answers, for as long as the browser lasts: "save" (into the
  // downloads folder) or "save_as" (to the path the user chose) while asked,
  // "cancel" while asked or while saving; any other call does nothing.
  struct Answers {
    std::function<void()> save;
    std::function<void()> cancel;
    std::function<void(const std::string& path)> save_as;
  };
  using Show = std::function<std::unique_ptr<DownloadQuestion>(const DownloadOffer& offer, Answers answers)>;

  virtual ~DownloadQuestion() = default;
  // Bytes received so far, and the total when known.
  virtual void progress(std::uint64_t received, std::optional<std::uint64_t> total) = 0;
  // saved_as: the name it was saved under.
  virtual void ended(DownloadEnd end, const std::string& saved_as) = 0;
  // The pane shows another page, while the download goes on: it is no
  // longer of the page under it.
  virtual void page_left() = 0;
};

// A find in the pane's page while the window side shows its bar, which the
// user opened from the page's menu. The engine highlights the matches as
// the text changes and keeps the bar until the user closes it or the pane
// shows another page, and then takes it off the screen and discards it.
class FindBar {
 public:
  // What the user asks of the find, for as long as the bar is shown.
  struct Asks {
    std::function<void(const std::string&)> find;  // the text as it is now
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void()> close;  // the engine discards the bar once this call has returned
  };
  using Show = std::function<std::unique_ptr<FindBar>(Asks asks)>;

  virtual ~FindBar() = default;
  // Where the find stands, each time that changes.
  virtual void matches(const FindMatches& matches) = 0;
  // The user asked for it again while it is shown.
  virtual void again() = 0;
  // Off the screen at once, the keyboard it had going back to the page.
  virtual void withdraw() = 0;
};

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

  // The widget that shows the page.
  virtual Gtk::Widget& widget() = 0;

  // Sending a link to the other pane, from the engine's context menu: the
  // entry is offered while offered() says so, and choosing it raises the
  // signal with the link's address.
  void set_other_pane_offer(std::function<bool()> offered) { other_pane_offered_ = std::move(offered); }
  sigc::signal<void(const Glib::ustring&)>& signal_open_in_other_pane() { return open_in_other_pane_; }

  // Whether the page is in sight: one out of sight makes no selection of
  // the display's (what a middle click pastes) and opens no window of its
  // own (a file chooser, the print dialog). Without it, it is in sight.
  void set_in_sight(std::function<bool()> in_sight) { in_sight_ = std::move(in_sight); }

  // Who shows the page's messages. Without anyone a page's question gets "no"
  // at once, as from a page the user silenced.
  void set_page_messages(PageMessage::Show show) { show_page_message_ = std::move(show); }

  // Who asks the user for a site's name and password. Only the load of the
  // pane's page itself is asked about; whatever a page loads inside it, and
  // a site the user said no to until the user loads a page again, goes
  // without, as when the user says no. Without anyone, every page loads
  // without them.
  void set_logins(LoginRequest::Show show) { show_login_ = std::move(show); }

  // Who asks the user about downloads. One that a user's click in the page
  // asked for is offered, one at a time; the engine writes nothing until it
  // is saved, and refuses every download while nobody asks.
  void set_downloads(DownloadQuestion::Show show) { show_download_ = std::move(show); }

  // Who shows the find in the page. Without anyone the page's menu offers none.
  void set_find_bar(FindBar::Show show) { show_find_bar_ = std::move(show); }

 protected:
  // For the engine behind the seam: its reports to the window side, and
  // what the window side set.
  void emit_NavigateComplete2(const Glib::ustring& location) { navigate_complete2_.emit(*this, location); }
  bool other_pane_offered() const { return other_pane_offered_ && other_pane_offered_(); }
  bool in_sight() const { return !in_sight_ || in_sight_(); }
  void emit_open_in_other_pane(const Glib::ustring& link) { open_in_other_pane_.emit(link); }
  // A part of the engine may keep these: each lasts as long as the browser
  // and is always the one set last.
  const PageMessage::Show& page_messages() const { return show_page_message_; }
  const LoginRequest::Show& logins() const { return show_login_; }
  const DownloadQuestion::Show& downloads() const { return show_download_; }
  const FindBar::Show& find_bar() const { return show_find_bar_; }

 private:
  NavigateComplete2Signal navigate_complete2_;
  std::function<bool()> other_pane_offered_;
  std::function<bool()> in_sight_;
  sigc::signal<void(const Glib::ustring&)> open_in_other_pane_;
  PageMessage::Show show_page_message_;
  LoginRequest::Show show_login_;
  DownloadQuestion::Show show_download_;
  FindBar::Show show_find_bar_;
};

}  // namespace engine
