#include "engine/rules/navigation_tracker.h"

#include <glib.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/rules/address.h"

namespace engine {

using Kind = NavigationTracker::Step::Kind;
using Steps = NavigationTracker::Steps;

namespace {

void append(Steps& steps, Steps more) {
  steps.insert(steps.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Each event a tracker is told goes, with G_MESSAGES_DEBUG naming this
// domain, to the log as one line: the tracker, the event, its arguments,
// tab-separated. The engine's real orders are recorded so (tests/traces).
constexpr char kTraceDomain[] = "norvex-navigation";

const char* flag(bool value) { return value ? "1" : "0"; }

}  // namespace

// A problem or an end left unnamed would stand in no trace: the build stops.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

std::string_view name_of(Problem problem) {
  switch (problem) {
    case Problem::EmptyAddress: return "EmptyAddress";
    case Problem::InvalidAddress: return "InvalidAddress";
    case Problem::NoSuchHost: return "NoSuchHost";
    case Problem::Refused: return "Refused";
    case Problem::TimedOut: return "TimedOut";
    case Problem::Certificate: return "Certificate";
    case Problem::HandshakeFailed: return "HandshakeFailed";
    case Problem::UnsupportedScheme: return "UnsupportedScheme";
    case Problem::ScriptAddress: return "ScriptAddress";
    case Problem::LocalFile: return "LocalFile";
    case Problem::DataAddress: return "DataAddress";
    case Problem::NotAllowed: return "NotAllowed";
    case Problem::NoSuchFile: return "NoSuchFile";
    case Problem::LoginNotOffered: return "LoginNotOffered";
    case Problem::OtherNetwork: return "OtherNetwork";
    case Problem::Crashed: return "Crashed";
    case Problem::OutOfMemory: return "OutOfMemory";
  }
  return {};
}

std::string_view name_of(NavigationTracker::End end) {
  using End = NavigationTracker::End;
  switch (end) {
    case End::Cancelled: return "Cancelled";
    case End::Dropped: return "Dropped";
    case End::BecameDownload: return "BecameDownload";
    case End::Failed: return "Failed";
  }
  return {};
}

#pragma GCC diagnostic pop

void NavigationTracker::note(std::initializer_list<std::string_view> event) const {
  if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, kTraceDomain)) return;
  std::string line = std::to_string(reinterpret_cast<uintptr_t>(this));
  for (auto part : event) {
    line += '\t';
    line += part;
  }
  g_log(kTraceDomain, G_LOG_LEVEL_DEBUG, "%s", line.c_str());
}

Steps NavigationTracker::load(const std::string& uri, const std::string& fallback) {
  note({"load", uri, fallback});
  return ask({Kind::Load, uri}, fallback);
}

Steps NavigationTracker::go_back(bool possible) {
  note({"back", flag(possible)});
  return possible ? ask({Kind::GoBack}, "") : Steps{};
}

Steps NavigationTracker::go_forward(bool possible) {
  note({"forward", flag(possible)});
  return possible ? ask({Kind::GoForward}, "") : Steps{};
}

Steps NavigationTracker::reload(const std::string& location) {
  note({"reload", location});
  if (location.empty()) return {};
  // Our own page stands in for one that did not load: the engine reloads
  // that one, through every rule again and in the same place of the pane's
  // history; an address refused as such is not asked for again.
  if (showing_problem_ && !problem_repeats_) return {};
  return ask({Kind::Reload}, "");
}

Steps NavigationTracker::stop() {
  note({"stop"});
  auto steps = answered();
  steps.push_back({Kind::StopLoading});
  return steps;
}

Steps NavigationTracker::refuse(Problem problem, const std::string& location, const std::string& shown) {
  note({"refuse", name_of(problem), location, shown});
  return show_problem(problem, location, shown, false);
}

Steps NavigationTracker::ask(Step request, const std::string& fallback) {
  Steps steps;
  if (state_ == State::AskingAgain || state_ == State::Retrying) steps.push_back({Kind::StopTimer});
  // Its policy turn may still come: it is no move of the page's.
  auto overtaken = std::move(try_.overtaken);
  if (outstanding() && !try_.target.empty()) overtaken.insert(try_.target);
  state_ = State::Asked;
  try_ = Try{.request = std::move(request), .fallback = fallback, .overtaken = std::move(overtaken)};
  drops_ = 0;
  problem_pending_ = false;
  append(steps, make(try_.request));
  return steps;
}

// A page whose process no longer answers (a script that never ends) would
// never get the request: the pane gets a new process first.
Steps NavigationTracker::make(const Step& request) {
  Steps steps;
  // While a process is being replaced, the request goes to the new one.
  if (!answers_ && !replacing_process_) {
    replacing_process_ = true;
    steps.push_back({Kind::ReplaceProcess});
  }
  answers_ = true;
  // A new try: what the page did to the last one is no longer of interest.
  try_.page_moved = false;
  steps.push_back(request);
  return steps;
}

void NavigationTracker::made(const std::string& target, bool loading) {
  note({"made", target, flag(loading)});
  if (state_ != State::Asked) return;
  // The engine took the request for nothing (for example a back step it has
  // no entry for): nothing will come of it, so nothing is waited for.
  if (!loading) {
    answered();
    return;
  }
  try_.target = target;
}

Steps NavigationTracker::ask_again_soon() {
  if (state_ == State::AskingAgain) return {};
  state_ = State::AskingAgain;
  return {{Kind::StartTimer}};
}

Steps NavigationTracker::allow(const std::string& target, bool user_gesture, bool redirect) {
  note({"allow", target, flag(user_gesture), flag(redirect)});
  auto steps = decide(target, user_gesture, redirect);
  if (!refuses(steps)) last_allowed_ = target;
  return steps;
}

Steps NavigationTracker::decide(const std::string& target, bool user_gesture, bool redirect) {
  Steps refused{{Kind::Refuse}};
  bool users = outstanding() && !try_.target.empty() && !redirect && target == try_.target;
  if (auto problem = refusal(target, redirect ? Asker::Redirect : users ? Asker::User : Asker::Page)) {
    // The user's request, or the server's redirect of it, ends on our page,
    // which names the address refused: a refresh asks for the user's again.
    if (users) {
      append(refused, show_problem(*problem, target, target, false));
    } else if (redirect && state_ == State::Started) {
      auto redirected = try_.target;
      append(refused, show_problem(*problem, redirected, target, true));
    } else if (redirect && !outstanding() && !main_frame_loading_.empty()) {
      // Most likely the main frame's: a link the user followed.
      auto redirected = main_frame_loading_;
      append(refused, show_problem(*problem, redirected, target, true));
    } else if (outstanding() && !try_.target.empty() && try_.overtaken.count(target) == 0) {
      // Refused, a page's move still cancels the request under way.
      try_.page_moved = true;
      append(refused, ask_again_soon());
    }
    return refused;
  }
  if (!outstanding() || try_.target.empty()) return {};
  // The server sends the request elsewhere: it lands, or fails, there.
  if (redirect) {
    if (state_ == State::Started) try_.target = target;
    return {};
  }
  if (target == try_.target) {
    Steps steps;
    // Even while asking again: the engine goes on with a try that it still
    // asks about, and its commit is the answer.
    if (state_ == State::AskingAgain) steps.push_back({Kind::StopTimer});
    if (state_ == State::Asked || state_ == State::AskingAgain) state_ = State::Started;
    return steps;
  }
  // A click in the page is the user's newer wish.
  if (user_gesture) return answered();
  // What the user asked for is not replaced by a move the page makes on its
  // own (a script sending itself elsewhere again and again). Such a move
  // cancels the request inside the engine even when it is refused: the
  // request is made again.
  if (try_.overtaken.count(target) == 0) {
    try_.page_moved = true;
    append(refused, ask_again_soon());
  }
  return refused;
}

Steps NavigationTracker::committed(const std::string& location) {
  note({"committed", location});
  main_frame_loading_.clear();
  bool problem = std::exchange(problem_pending_, false);
  // A load of the page's that was under way before the request may land
  // first, while the engine already names the request's target as the
  // location: only a commit after the engine took up the request answers it.
  bool reached = state_ == State::Started && location == try_.target;
  if (state_ == State::Started && !problem && blank_in_place_of(location, try_.target)) {
    auto refused = try_.target;
    return show_problem(Problem::NotAllowed, refused, refused, true);
  }
  Steps steps;
  if (reached) steps = answered();
  showing_problem_ = problem;
  drops_ = 0;
  reported_ = location;
  steps.push_back({Kind::Report});
  return steps;
}

Steps NavigationTracker::moved_within_page(const std::string& location, bool loading) {
  note({"moved", location, flag(loading)});
  // The engine empties the location for a moment between two loads.
  if (loading || location.empty() || location == reported_) return {};
  // The engine names the target as soon as it is asked, and says it is not
  // loading for a moment when the request cancels a load of the page's own,
  // before it takes the try up: no move, and no answer (the page, let go,
  // took the pane while the request was still to come).
  if (state_ == State::Asked && location == try_.target) return {};
  Steps steps;
  // Not while the request waits to be made again: the try that reaches the
  // target is still to come.
  if (state_ == State::Started && location == try_.target) steps = answered();
  reported_ = location;
  steps.push_back({Kind::Report});
  return steps;
}

bool NavigationTracker::ours(const std::string& uri) const { return !outstanding() || uri == try_.target; }

Steps NavigationTracker::failed(const std::string& uri, End end, Problem problem) {
  note({"failed", uri, name_of(end), name_of(problem)});
  auto from = !try_.target.empty() ? try_.target : !main_frame_loading_.empty() ? main_frame_loading_ : reported_;
  if (uri == main_frame_loading_) main_frame_loading_.clear();
  // A load cancelled late, such as one whose redirect was refused for our
  // page, leaves that page to come, and shows it no second time: the second
  // was at times a second place in the back list, where the first had
  // already come.
  if (end == End::Cancelled && problem_pending_) return {};
  problem_pending_ = false;
  // The engine refused, on its own, where a server sent the load: our page
  // says why, where the load was going, and a refresh asks there again.
  if (auto refused = refusal(uri, Asker::Redirect); refused && uri != try_.target && !from.empty() && from != uri)
    return show_problem(*refused, from, uri, true);
  // An earlier load that ends late: the user's newer request decides what the pane shows.
  if (!ours(uri)) return {};
  switch (end) {
    case End::Cancelled:
      // Only a move of the page's cancels the try under way: Stop, a newer
      // request and a click in the page end it before theirs. A cancel
      // before the engine took the try up, or after no move, is an earlier
      // try's, late.
      return state_ == State::Started && try_.page_moved ? ask_again_soon() : Steps{};
    case End::BecameDownload: return answered();
    case End::Dropped:
      // The network layer at times drops a load while it sheds a connection
      // whose certificate it refused; once that connection is gone, a second
      // try gets the real answer.
      if (drops_ < kRetryDelaysMs.size()) {
        auto fallback = std::move(try_.fallback);
        auto steps = answered();
        state_ = State::Retrying;
        try_ = Try{.request = {Kind::Load, uri}, .target = uri, .fallback = std::move(fallback)};
        steps.push_back({Kind::StartTimer, "", Problem::OtherNetwork, "", kRetryDelaysMs[drops_++]});
        return steps;
      }
      break;
    case End::Failed: break;
  }
  // No secure connection could be made because nothing there speaks it: the
  // plain address, once. A name that does not resolve fails alike without
  // security; a certificate refused or a handshake gone wrong means something
  // did answer securely, and is never a reason to go without security.
  if (!try_.fallback.empty() && problem != Problem::NoSuchHost && problem != Problem::Certificate &&
      problem != Problem::HandshakeFailed) {
    return ask({Kind::Load, try_.fallback}, "");
  }
  return show_problem(problem, uri, uri, true);
}

Steps NavigationTracker::process_ended(bool out_of_memory, const std::string& location) {
  note({"process_ended", flag(out_of_memory), location});
  // Ended by us for the user's request, which is already on its way.
  if (std::exchange(replacing_process_, false)) return {};
  answers_ = true;
  return show_problem(out_of_memory ? Problem::OutOfMemory : Problem::Crashed,
                      location.empty() ? kBlankAddress : location, location, !location.empty());
}

Steps NavigationTracker::process_answers(bool answers) {
  note({"process_answers", flag(answers)});
  answers_ = answers;
  if (answers || !outstanding()) return {};
  return make_in_new_process();
}

Steps NavigationTracker::script_holds_process() {
  note({"held"});
  if (outstanding()) return make_in_new_process();
  Steps steps;
  if (!replacing_process_) {
    replacing_process_ = true;
    steps.push_back({Kind::ReplaceProcess});
  }
  answers_ = true;
  // Our page, asked for while the page held its process, never came. After
  // Stop, the pane stays at the page, which a refresh loads again.
  if (problem_pending_) steps.push_back(problem_);
  return steps;
}

Steps NavigationTracker::make_in_new_process() {
  Steps steps;
  if (state_ == State::AskingAgain || state_ == State::Retrying) steps.push_back({Kind::StopTimer});
  state_ = State::Asked;
  answers_ = false;
  append(steps, make(try_.request));
  return steps;
}

Steps NavigationTracker::timer_fired() {
  note({"timer"});
  Steps steps;
  switch (state_) {
    case State::AskingAgain:
      // A page that goes on moving is left behind in its process, as one
      // that no longer answers would be.
      if (++try_.asked_again > 1) answers_ = false;
      break;
    case State::Retrying: break;
    default: return {};
  }
  state_ = State::Asked;
  return make(try_.request);
}

Steps NavigationTracker::show_problem(Problem problem, const std::string& location, const std::string& shown,
                                      bool repeats) {
  auto steps = answered();
  problem_pending_ = true;
  problem_repeats_ = repeats;
  problem_ = {Kind::ShowProblem, location, problem, shown};
  steps.push_back(problem_);
  return steps;
}

Steps NavigationTracker::answered() {
  Steps steps;
  if (state_ == State::AskingAgain || state_ == State::Retrying) steps.push_back({Kind::StopTimer});
  state_ = State::Idle;
  try_ = Try{};
  return steps;
}

}  // namespace engine
