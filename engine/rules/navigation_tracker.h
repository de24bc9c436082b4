#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/problem_page.h"

namespace engine {

// Follows what the user asked of one pane until the pane has its answer, and
// decides what the engine does meanwhile: which of the page's own moves it
// refuses, when a load is tried again, when https falls back to http, when our
// problem page stands in for a page, and when the pane reports reaching a new
// location (NavigateComplete2). It knows nothing of the engine: the engine's
// signals come in as the calls below, and each call answers with the steps to
// carry out, in order.
//
// The user's request (a load, back, forward or reload) moves through:
//
//   state        | event                                  | then
//   -------------+----------------------------------------+------------------------------------------
//   Idle         | the user asks, and there is something  | the request is made: Asked
//                | to do (a back or forward with nowhere  |
//                | to go, or a reload of nothing, is none)|
//   Asked        | the engine is not loading after it     | Idle: nothing will come of it
//   Asked        | the engine names the target, not       | nothing: no move, no answer (the
//                | loading, before it decides to go there | request cancelled a load of the page's)
//   Asked,       | the engine decides to go to the target | Started (a timer stopped: the engine
//   AskingAgain  |                                        | goes on with the try it asks about)
//   Asked,       | the page wants to go elsewhere itself  | refused; AskingAgain (timer at once)
//   Started      | moved within the page to the target    | reported; Idle
//   Started      | committed at the target                | reported; Idle (another page that
//                |                                        | lands first is reported, no more)
//                | redirected by the server               | the target follows it
//                | a blank page in place of the target    | problem page "not allowed"; Idle
//                | (a port the engine will not fetch)     |
//                | failed; an https attempt without a     | the http fallback: Asked
//                | secure connection                      |
//                | dropped by the network, the first two  | Retrying (timer, 300 ms, then 1 s)
//                | times                                  |
//                | cancelled after the page tried to move | AskingAgain, only from Started (any
//                | in this try                            | other cancel is an earlier try's,
//                |                                        | late: the request goes on)
//                | failed otherwise                       | problem page, or nothing; Idle
//                | a click in the page                    | the click goes on; Idle
//   AskingAgain  | timer                                  | asked again, in a new process from the
//                |                                        | second time: Asked, a new try that
//                |                                        | the page has not yet moved from
//   Retrying     | timer                                  | loaded once more: Asked
//   Asked,       | an address the rules refuse (address.h),| refused: the request ends on our
//   Started      | the target itself or where the server  | problem page naming it, which a
//                | redirects it                           | refresh asks for again if redirected
//                | a page's move the rules refuse         | refused; AskingAgain (timer at once)
//   Idle         | a redirect the rules refuse while the  | refused; our problem page in its place
//                | main frame loads (a link followed)     |
//   Idle         | a refresh on our problem page          | the engine reloads the address it stands
//                |                                        | in for: Asked; nothing for an address
//                |                                        | refused as such
//   any          | a newer request                        | the old target joins `overtaken`; Asked
//                | Stop                                   | Idle
//                | the process crashes                    | problem page; Idle
//                | the process stops answering            | a new process, the request made again
//   any but Idle | the page's script holds its process    | a new process, the request made again
//                | (it asks its messages after the pane   |
//                | left it, before the process answered)  |
//   Idle         | the page's script holds its process:   | a new process for our problem page
//                | after our problem page was asked for   | asked for; Idle
//                | after Stop                             | its process ended; the pane stays at
//                |                                        | the page, which a refresh loads again
//
// Whatever the state, no page, frame or server takes the pane to an address
// the rules refuse; a page that commits while the pane is Idle (a link the
// user followed, a page's own move) is reported too. Every request ends:
// committed, failed into a problem page, turned into a download, stopped,
// overtaken, or found never to have started.
//
// Whose event it is: the engine names an address, never a try. While the
// pane waits, an end at any address but the target is an earlier load's,
// late; a policy turn at an overtaken request's target is no move of the
// page's. At the target, only what follows the engine's taking up of the try
// (Started: its policy turn came) answers it, and a cancel counts only after
// the page moved in this very try: each try starts with no move.
class NavigationTracker {
 public:
  enum class State { Idle, Asked, Started, AskingAgain, Retrying };

  // Something for the engine to do.
  struct Step {
    enum class Kind {
      Refuse,  // of allow(), always first: the move asked about does not happen
      Load,    // uri
      GoBack,
      GoForward,
      Reload,
      StopLoading,
      ReplaceProcess,  // end the page's process; the engine starts a new one with the next request
      ShowProblem,     // our page for `problem`, at location `uri`, naming `shown`
      Report,          // NavigateComplete2
      StartTimer,      // call timer_fired() after delay_ms, replacing a timer not yet fired
      StopTimer,
    };
    Kind kind;
    std::string uri = {};
    Problem problem = Problem::OtherNetwork;
    std::string shown = {};
    unsigned delay_ms = 0;
    friend bool operator==(const Step&, const Step&) = default;
  };
  using Steps = std::vector<Step>;

  // How a load ended without reaching its page.
  enum class End {
    Cancelled,       // the user's Stop, a newer load, or a move of the page's own
    Dropped,         // the network layer dropped it: unlike Stop it says nothing of the address
    BecameDownload,  // the address is a file to save, and the page stays
    Failed,          // the address could not be loaded, for the given problem
  };

  // A dropped load is tried again after these delays, one try each: at once
  // it meets the connection being shed again, and on a busy machine the
  // shedding can take longer than the first delay.
  static constexpr std::array<unsigned, 2> kRetryDelaysMs = {300, 1000};

  // The user's requests. `fallback` is loaded when `uri` finds no secure
  // connection. A back or forward with nowhere to go, or a reload of nothing,
  // is no request: it does nothing at all.
  Steps load(const std::string& uri, const std::string& fallback);
  Steps go_back(bool possible);
  Steps go_forward(bool possible);
  Steps reload(const std::string& location);
  Steps stop();
  // A typed address that is no address: our page says so, at `location`.
  Steps refuse(Problem problem, const std::string& location, const std::string& shown);

  // After a request step was carried out: where the engine now says the pane
  // is going, and whether it is loading at all. An engine that loads nothing
  // for the address will never send a word about it.
  void made(const std::string& target, bool loading);

  // The engine starts loading a page in the pane's main frame (or follows a
  // redirect of it): the last address allowed is the one it loads.
  void main_load_started() {
    note({"started"});
    main_frame_loading_ = last_allowed_;
  }
  // The engine asks whether the pane may go to `target`: refused when the
  // steps begin with Refuse.
  Steps allow(const std::string& target, bool user_gesture, bool redirect);
  static bool refuses(const Steps& steps) { return !steps.empty() && steps.front().kind == Step::Kind::Refuse; }
  Steps committed(const std::string& location);
  // The location changed without a load of its own (a #fragment, history.pushState).
  Steps moved_within_page(const std::string& location, bool loading);
  Steps failed(const std::string& uri, End end, Problem problem = Problem::OtherNetwork);
  // The page's process ended without our asking: crashed or out of memory.
  Steps process_ended(bool out_of_memory, const std::string& location);
  Steps process_answers(bool answers);
  // The page's script holds its process, which takes nothing the pane asks
  // of it: the page asked its messages again after the pane left it or
  // stopped it, before the process answered the pane.
  Steps script_holds_process();
  Steps timer_fired();

  State state() const { return state_; }
  bool outstanding() const { return state_ != State::Idle; }
  const std::string& target() const { return try_.target; }
  // The address the main frame is loading, whoever asked for it, until it
  // commits or fails; empty when it loads none.
  const std::string& main_frame_loading() const { return main_frame_loading_; }

 private:
  // Views, not copies: the addresses noted may be megabytes long, and the
  // log is mostly off.
  void note(std::initializer_list<std::string_view> event) const;
  Steps decide(const std::string& target, bool user_gesture, bool redirect);
  Steps ask(Step request, const std::string& fallback);
  Steps make(const Step& request);
  Steps make_in_new_process();
  Steps ask_again_soon();
  // `repeats`: a refresh of the problem page asks the engine for its location again.
  Steps show_problem(Problem problem, const std::string& location, const std::string& shown, bool repeats);
  Steps answered();
  bool ours(const std::string& uri) const;

  // The request under way and its tries, from the moment it is asked, or a
  // dropped load is to be tried again, until it ends: each starts afresh.
  struct Try {
    Step request{Step::Kind::Reload};      // what the user asked for, to ask again
    std::string target = {};               // where the engine said it goes
    std::string fallback = {};             // for the target, when it finds no secure connection
    std::set<std::string> overtaken = {};  // targets of earlier requests this one replaced
    bool page_moved = false;               // the page tried to go elsewhere in the try made last
    int asked_again = 0;                   // times the request was made again for that
  };

  State state_ = State::Idle;
  Try try_;  // empty while Idle
  // Drops of the load under way since the user last asked or a page
  // committed: the first ones are tried again (kRetryDelaysMs).
  size_t drops_ = 0;
  bool replacing_process_ = false;         // the process ends because we asked it to
  bool answers_ = true;                    // the page's process answers
  bool problem_pending_ = false;           // the next commit is our problem page
  bool showing_problem_ = false;           // our problem page stands in for the one at the pane's location
  bool problem_repeats_ = false;           // of the problem page shown or about to be
  Step problem_{Step::Kind::ShowProblem};  // the problem page shown or about to be
  std::string last_allowed_;               // the address the engine was last allowed to go to
  std::string main_frame_loading_;         // the main frame's load under way, until it commits or fails
  std::string reported_;                   // the location last reported
};

// The names the tracker's log, and so a trace, gives the problems and the
// ends of loads: a trace reads the same in whatever order they are declared.
std::string_view name_of(Problem problem);
std::string_view name_of(NavigationTracker::End end);
// The one of that name, if any (their values run from 0 without a gap).
template <class Enum>
std::optional<Enum> named(std::string_view name) {
  for (int i = 0; !name_of(Enum(i)).empty(); ++i)
    if (name_of(Enum(i)) == name) return Enum(i);
  return std::nullopt;
}

}  // namespace engine
