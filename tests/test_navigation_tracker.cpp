// A pane's request tracking on its own: sequences of the engine's signals and
// the user's requests, and the steps the tracker answers with.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/rules/navigation_tracker.h"

namespace {

using engine::NavigationTracker;
using engine::Problem;
using End = NavigationTracker::End;
using Kind = NavigationTracker::Step::Kind;
using Steps = NavigationTracker::Steps;

std::string describe(const Steps& steps) {
  std::string text;
  for (const auto& step : steps) {
    if (!text.empty()) text += " · ";
    switch (step.kind) {
      case Kind::Refuse: text += "refuse"; break;
      case Kind::Load: text += "Load " + step.uri; break;
      case Kind::GoBack: text += "Back"; break;
      case Kind::GoForward: text += "Forward"; break;
      case Kind::Reload: text += "Reload"; break;
      case Kind::StopLoading: text += "Stop"; break;
      case Kind::ReplaceProcess: text += "NewProcess"; break;
      case Kind::ShowProblem:
        text += "Problem " + std::string(engine::name_of(step.problem)) + " at " + step.uri + " naming '" + step.shown +
                "'";
        break;
      case Kind::Report: text += "Report"; break;
      case Kind::StartTimer: text += "Timer " + std::to_string(step.delay_ms); break;
      case Kind::StopTimer: text += "NoTimer"; break;
    }
  }
  return text;
}

std::string problem(Problem p, const std::string& at, const std::string& naming) {
  return "Problem " + std::string(engine::name_of(p)) + " at " + at + " naming '" + naming + "'";
}

// The engine's name for where a request step goes, as the glue reads it back.
std::optional<std::string> target_of(const NavigationTracker::Step& step) {
  switch (step.kind) {
    case Kind::Load: return step.uri;
    case Kind::GoBack: return "http://back/";
    case Kind::GoForward: return "http://forward/";
    case Kind::Reload: return "http://current/";
    default: return std::nullopt;
  }
}

// One event and what it answers, as text: "allow"/"refuse" first for the
// engine's questions.
using Event = std::function<std::string(NavigationTracker&)>;

// Carries the steps out as the glue would: after a request step the engine
// names its target and is loading.
std::string carried(NavigationTracker& tracker, const Steps& steps, bool loading = true) {
  for (const auto& step : steps)
    if (auto target = target_of(step)) tracker.made(*target, loading);
  return describe(steps);
}

Event Load(std::string uri, std::string fallback = "") {
  return [=](NavigationTracker& t) { return carried(t, t.load(uri, fallback)); };
}
Event Back(bool possible = true) {
  return [=](NavigationTracker& t) { return carried(t, t.go_back(possible)); };
}
Event Forward(bool possible = true) {
  return [=](NavigationTracker& t) { return carried(t, t.go_forward(possible)); };
}
// A back step that the engine takes but does nothing with.
Event BackIntoNothing() {
  return [](NavigationTracker& t) { return carried(t, t.go_back(true), false); };
}
Event Refresh(std::string location) {
  return [=](NavigationTracker& t) { return carried(t, t.reload(location)); };
}
Event Stop() {
  return [](NavigationTracker& t) { return carried(t, t.stop()); };
}
Event Refuse(Problem p, std::string at, std::string naming) {
  return [=](NavigationTracker& t) { return carried(t, t.refuse(p, at, naming)); };
}
Event Policy(std::string target, bool gesture = false, bool redirect = false) {
  return [=](NavigationTracker& t) {
    auto steps = t.allow(target, gesture, redirect);
    auto said = carried(t, steps);
    if (NavigationTracker::refuses(steps)) return said;
    return "allow" + (said.empty() ? "" : " · " + said);
  };
}
Event Started() {
  return [=](NavigationTracker& t) {
    t.main_load_started();
    return std::string();
  };
}
Event Commit(std::string location) {
  return [=](NavigationTracker& t) { return carried(t, t.committed(location)); };
}
Event Within(std::string location) {
  return [=](NavigationTracker& t) { return carried(t, t.moved_within_page(location, false)); };
}
Event Fail(std::string uri, End end, Problem p = Problem::OtherNetwork) {
  return [=](NavigationTracker& t) { return carried(t, t.failed(uri, end, p)); };
}
Event Crash(std::string location, bool out_of_memory = false) {
  return [=](NavigationTracker& t) { return carried(t, t.process_ended(out_of_memory, location)); };
}
Event Answers(bool answers) {
  return [=](NavigationTracker& t) { return carried(t, t.process_answers(answers)); };
}
// The page's script asks again after the pane left it, before its process answered.
Event Held() {
  return [](NavigationTracker& t) { return carried(t, t.script_holds_process()); };
}
Event Timer() {
  return [](NavigationTracker& t) { return carried(t, t.timer_fired()); };
}

struct Case {
  const char* name;
  std::vector<std::pair<Event, std::string>> events;  // each with what it must answer
  bool outstanding_after = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Sequences : public testing::TestWithParam<Case> {};

TEST_P(Sequences, AnswerWithTheirSteps) {
  NavigationTracker tracker;
  const auto& c = GetParam();
  for (size_t i = 0; i < c.events.size(); ++i)
    EXPECT_EQ(c.events[i].first(tracker), c.events[i].second) << "event " << i;
  EXPECT_EQ(tracker.outstanding(), c.outstanding_after);
}

const std::string kCrashed = problem(Problem::Crashed, "http://a/", "http://a/");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tracker, Sequences,
    testing::Values(
        Case{"HttpsThatAnswers",
             {{Load("https://a/", "http://a/"), "Load https://a/"},
              {Policy("https://a/"), "allow"},
              {Commit("https://a/"), "Report"}}},
        Case{"HttpsWithoutSecureConnectionFallsBackOnce",
             {{Load("https://a/", "http://a/"), "Load https://a/"},
              {Policy("https://a/"), "allow"},
              {Fail("https://a/", End::Failed, Problem::Refused), "Load http://a/"},
              {Policy("http://a/"), "allow"},
              {Fail("http://a/", End::Failed, Problem::Refused), problem(Problem::Refused, "http://a/", "http://a/")},
              {Commit("http://a/"), "Report"}}},
        Case{"ACertificateErrorIsNoReasonToFallBack",
             {{Load("https://a/", "http://a/"), "Load https://a/"},
              {Fail("https://a/", End::Failed, Problem::Certificate),
               problem(Problem::Certificate, "https://a/", "https://a/")},
              {Commit("https://a/"), "Report"},
              {Refresh("https://a/"), "Reload"}},
             true},
        Case{"AHandshakeGoneWrongIsNoReasonToFallBack",
             {{Load("https://a/", "http://a/"), "Load https://a/"},
              {Policy("https://a/"), "allow"},
              {Fail("https://a/", End::Failed, Problem::HandshakeFailed),
               problem(Problem::HandshakeFailed, "https://a/", "https://a/")}}},
        Case{"ANameThatDoesNotResolveDoesNotFallBack",
             {{Load("https://a/", "http://a/"), "Load https://a/"},
              {Fail("https://a/", End::Failed, Problem::NoSuchHost),
               problem(Problem::NoSuchHost, "https://a/", "https://a/")}}},
        Case{"ADroppedLoadIsTriedTwiceMore",
             {{Load("https://a/", "http://a/"), "Load https://a/"},
              {Policy("https://a/"), "allow"},
              {Fail("https://a/", End::Dropped), "Timer 300"},
              {Policy("http://elsewhere/"), "refuse · Timer 0"},
              {Timer(), "Load https://a/"},
              {Policy("https://a/"), "allow"},
              {Fail("https://a/", End::Dropped), "Timer 1000"},
              {Timer(), "Load https://a/"},
              {Fail("https://a/", End::Dropped), "Load http://a/"},
              {Policy("http://a/"), "allow"},
              {Commit("http://a/"), "Report"}}},
        Case{"ADroppedRetryWithoutFallbackShowsItsProblem",
             {{Load("http://a/"), "Load http://a/"},
              {Fail("http://a/", End::Dropped), "Timer 300"},
              {Timer(), "Load http://a/"},
              {Fail("http://a/", End::Dropped), "Timer 1000"},
              {Timer(), "Load http://a/"},
              {Fail("http://a/", End::Dropped), problem(Problem::OtherNetwork, "http://a/", "http://a/")}}},
        Case{"ANewerRequestOvertakesAnOlderOne",
             {{Load("http://a/"), "Load http://a/"},
              {Load("http://b/"), "Load http://b/"},
              // The older one's late turn and end are not moves of the page.
              {Policy("http://a/"), "refuse"},
              {Fail("http://a/", End::Cancelled), ""},
              {Fail("http://a/", End::Failed, Problem::Refused), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"APageThatMovesOnceGetsTheRequestMadeAgain",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Fail("http://b/", End::Cancelled), ""},
              {Timer(), "Load http://b/"},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"APageThatKeepsMovingIsLeftInItsOldProcess",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Timer(), "Load http://b/"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Timer(), "NewProcess · Load http://b/"},
              {Crash("http://a/"), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"WithNothingAskedThePageMovesFreely",
             {{Policy("http://moved/"), "allow"}, {Commit("http://moved/"), "Report"}}},
        Case{"AClickInThePageIsTheUsersNewerWish",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("http://link/", true), "allow"},
              {Fail("http://b/", End::Cancelled), ""},
              {Commit("http://link/"), "Report"},
              {Policy("http://moved/"), "allow"}}},
        Case{"ARedirectedRequestFailsWhereItWasSent",
             {{Load("http://a/"), "Load http://a/"},
              {Policy("http://a/"), "allow"},
              {Policy("http://b/", false, true), "allow"},
              {Fail("http://b/", End::Failed, Problem::Refused), problem(Problem::Refused, "http://b/", "http://b/")}}},
        Case{"AnEarlierLoadOfThePagesLandingFirstDoesNotAnswerTheRequest",
             {{Load("http://b/"), "Load http://b/"},
              // The engine names the pending request as the location.
              {Commit("http://b/"), "Report"},
              {Policy("http://b/"), "allow"},
              {Commit("http://moved/"), "Report"},
              {Fail("http://moved2/", End::Failed, Problem::Refused), ""},
              {Policy("http://moved2/"), "refuse · Timer 0"},
              {Timer(), "Load http://b/"},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"ACrashedPageShowsItsProblem",
             {{Crash("http://a/"), kCrashed},
              {Commit("http://a/"), "Report"},
              {Refresh("http://a/"), "Reload"}},
             true},
        Case{"APageOutOfMemoryShowsItsProblem",
             {{Crash("http://a/", true), problem(Problem::OutOfMemory, "http://a/", "http://a/")}}},
        Case{"ACrashWithNothingLoaded", {{Crash(""), problem(Problem::Crashed, "about:blank", "")}}},
        Case{"AStuckProcessIsReplacedForTheRequest",
             {{Load("http://b/"), "Load http://b/"},
              {Answers(false), "NewProcess · Load http://b/"},
              {Crash("http://a/"), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"AStuckProcessIsReplacedForTheNextRequest",
             {{Answers(false), ""}, {Load("http://b/"), "NewProcess · Load http://b/"}},
             true},
        Case{"AScriptHoldingItsProcessHasTheRequestMadeInANewOne",
             {{Load("http://b/"), "Load http://b/"},
              {Held(), "NewProcess · Load http://b/"},
              {Crash("http://a/"), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"AScriptHoldingItsProcessHasBackMadeInANewOne",
             {{Back(), "Back"}, {Held(), "NewProcess · Back"}, {Crash("http://a/"), ""}},
             true},
        Case{"AScriptHoldingItsProcessHasForwardMadeInANewOne",
             {{Forward(), "Forward"}, {Held(), "NewProcess · Forward"}, {Crash("http://a/"), ""}},
             true},
        Case{"AScriptHoldingItsProcessHasTheRefreshMadeInANewOne",
             {{Refresh("http://a/"), "Reload"}, {Held(), "NewProcess · Reload"}, {Crash("http://a/"), ""}},
             true},
        Case{"AScriptHoldingItsProcessWhileThePageMovesHasTheRequestMadeInANewOne",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Held(), "NoTimer · NewProcess · Load http://b/"},
              {Crash("http://a/"), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"AScriptHoldingItsProcessTwiceEndsItOnce",
             {{Load("http://b/"), "Load http://b/"},
              {Held(), "NewProcess · Load http://b/"},
              {Held(), "Load http://b/"},
              {Crash("http://a/"), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"AScriptHoldingItsProcessAfterStopLosesItAndThePaneStays",
             {{Stop(), "Stop"},
              {Held(), "NewProcess"},
              {Crash(""), ""},
              {Refresh("http://a/"), "Reload"},
              {Policy("http://current/"), "allow"},
              {Commit("http://current/"), "Report"}}},
        Case{"AScriptHoldingItsProcessHasOurProblemPageShownInANewOne",
             {{Refuse(Problem::InvalidAddress, "about:blank", "x y"),
               problem(Problem::InvalidAddress, "about:blank", "x y")},
              {Held(), "NewProcess · " + problem(Problem::InvalidAddress, "about:blank", "x y")},
              {Crash("http://a/"), ""},
              {Commit("about:blank"), "Report"}}},
        Case{"ABackOrForwardWithNowhereToGoDoesNothing",
             {{Load("http://a/"), "Load http://a/"},
              {Policy("http://a/"), "allow"},
              {Commit("http://a/"), "Report"},
              {Forward(false), ""},
              {Back(false), ""},
              {Policy("http://moved/"), "allow"}}},
        Case{"ABackStepTheEngineDoesNothingWithEndsAtOnce",
             {{BackIntoNothing(), "Back"}, {Policy("http://moved/"), "allow"}}},
        Case{"BackAndForwardAreTracked",
             {{Back(), "Back"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Timer(), "Back"},
              {Policy("http://back/"), "allow"},
              {Commit("http://back/"), "Report"},
              {Forward(), "Forward"}},
             true},
        Case{"APortTheEngineWillNotFetchShowsItsProblem",
             {{Load("http://127.0.0.1:9/x"), "Load http://127.0.0.1:9/x"},
              {Policy("http://127.0.0.1:9/x"), "allow"},
              {Commit("about:blank"),
               problem(Problem::NotAllowed, "http://127.0.0.1:9/x", "http://127.0.0.1:9/x")},
              {Commit("http://127.0.0.1:9/x"), "Report"},
              {Refresh("http://127.0.0.1:9/x"), "Reload"}},
             true},
        Case{"ARefreshReloadsThePageOrNothing",
             {{Refresh(""), ""}, {Commit("http://a/"), "Report"}, {Refresh("http://a/"), "Reload"}},
             true},
        Case{"StopEndsTheRequestAndItsRetry",
             {{Load("http://a/"), "Load http://a/"},
              {Fail("http://a/", End::Dropped), "Timer 300"},
              {Stop(), "NoTimer · Stop"},
              {Timer(), ""},
              {Policy("http://moved/"), "allow"}}},
        Case{"ALateCancelOfAnEarlierTryAsksNothingMore",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Timer(), "Load http://b/"},
              // The first try's cancel, before the engine took up the second.
              {Fail("http://b/", End::Cancelled), ""},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"ATryTheEngineTakesUpWhileAskingAgainIsTheAnswer",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Policy("http://b/"), "allow · NoTimer"},
              {Started(), ""},
              {Commit("http://b/"), "Report"},
              {Timer(), ""}}},
        Case{"AMoveWithinThePageWhileAskingAgainAnswersNothing",
             {{Load("http://a/#f"), "Load http://a/#f"},
              {Policy("http://moved/"), "refuse · Timer 0"},
              {Within("http://a/#f"), "Report"},
              {Timer(), "Load http://a/#f"},
              {Policy("http://a/#f"), "allow"},
              {Within("http://a/#g"), "Report"},
              {Within("http://a/#f"), "Report"}}},
        Case{"AMoveWithinThePageAnswersARequestForIt",
             {{Load("http://a/#f"), "Load http://a/#f"},
              {Policy("http://a/#f"), "allow"},
              {Within("http://a/#f"), "Report"},
              {Within("http://a/#f"), ""},
              {Policy("http://moved/"), "allow"}}},
        // The request cancels the page's own load under way: the engine,
        // naming the target, is not loading for a moment before it decides
        // to go there. The page's next move is still refused.
        Case{"TheTargetNamedBeforeTheEngineTakesItUpIsNoArrival",
             {{Load("http://a/?1"), "Load http://a/?1"},
              {Policy("http://a/?1"), "allow"},
              {Started(), ""},
              {Commit("http://a/?1"), "Report"},
              {Policy("http://a/?2"), "allow"},
              {Started(), ""},
              {Load("http://b/"), "Load http://b/"},
              {Within("http://b/"), ""},
              {Fail("http://a/?2", End::Cancelled), ""},
              {Policy("http://b/"), "allow"},
              {Started(), ""},
              {Policy("http://a/?3"), "refuse · Timer 0"},
              {Fail("http://b/", End::Cancelled), ""},
              {Timer(), "Load http://b/"},
              {Policy("http://b/"), "allow"},
              {Started(), ""},
              {Commit("http://b/"), "Report"}}},
        Case{"ADownloadLeavesThePageAsItWas",
             {{Load("http://a/f.zip"), "Load http://a/f.zip"},
              {Policy("http://a/f.zip"), "allow"},
              {Fail("http://a/f.zip", End::BecameDownload), ""}}},
        Case{"ARedirectOfTheRequestToALocalFileEndsOnOurPageWhichRefreshAsksAgain",
             {{Load("http://a/redir"), "Load http://a/redir"},
              {Policy("http://a/redir"), "allow"},
              {Policy("file:///etc/passwd", false, true),
               "refuse · " + problem(Problem::LocalFile, "http://a/redir", "file:///etc/passwd")},
              // The engine's end of the refused load leaves our page to come.
              {Fail("file:///etc/passwd", End::Cancelled), ""},
              {Commit("http://a/redir"), "Report"},
              // The engine reloads the address our page stands in for, which redirects again.
              {Refresh("http://a/redir"), "Reload"},
              {Policy("http://current/"), "allow"},
              {Policy("data:text/html,x", false, true),
               "refuse · " + problem(Problem::DataAddress, "http://current/", "data:text/html,x")}}},
        Case{"ARefusedRedirectOfTheMainLoadShowsOurPageOnce",
             {{Load("http://a/fuera"), "Load http://a/fuera"},
              {Policy("http://a/fuera"), "allow"},
              {Started(), ""},
              {Policy("norvex-desconocida:algo", false, true),
               "refuse · " + problem(Problem::UnsupportedScheme, "http://a/fuera", "norvex-desconocida:algo")},
              {Fail("norvex-desconocida:algo", End::Cancelled), ""},
              {Started(), ""},
              {Commit("http://a/fuera"), "Report"}}},
        Case{"ARedirectTheEngineRefusesOnItsOwnIsNamedWhereTheLoadWasGoing",
             {{Load("http://a/redir"), "Load http://a/redir"},
              {Policy("http://a/redir"), "allow"},
              {Commit("http://a/redir"), "Report"},
              {Fail("data:text/html,x", End::Failed, Problem::NotAllowed),
               problem(Problem::DataAddress, "http://a/redir", "data:text/html,x")},
              {Commit("http://a/redir"), "Report"},
              {Refresh("http://a/redir"), "Reload"}},
             true},
        Case{"ARefusedAddressTypedIsNotAskedForAgain",
             {{Refuse(Problem::ScriptAddress, "javascript:alert(1)", "javascript:alert(1)"),
               problem(Problem::ScriptAddress, "javascript:alert(1)", "javascript:alert(1)")},
              {Commit("javascript:alert(1)"), "Report"},
              {Refresh("javascript:alert(1)"), ""}}},
        Case{"APageGoesNowhereTheRulesRefuseAndNeitherDoItsFrames",
             {{Policy("file:///etc/passwd", true), "refuse"},
              {Policy("about:config"), "refuse"},
              {Policy("data:text/html,x"), "allow"},
              {Policy("about:srcdoc"), "allow"},
              {Policy("http://a/redir", true), "allow"},
              // A link's redirect while the main frame loads: our page in its place.
              {Started(), ""},
              {Policy("file:///etc/passwd", false, true),
               "refuse · " + problem(Problem::LocalFile, "http://a/redir", "file:///etc/passwd")},
              {Fail("http://a/redir", End::Cancelled), ""},
              {Commit("http://a/redir"), "Report"},
              // A frame's redirect once the page is there: refused, nothing more.
              {Policy("file:///etc/passwd", false, true), "refuse"}}},
        Case{"ARefusedMoveOfThePageStillAsksForTheRequestAgain",
             {{Load("http://b/"), "Load http://b/"},
              {Policy("file:///etc/passwd"), "refuse · Timer 0"},
              {Timer(), "Load http://b/"},
              {Policy("http://b/"), "allow"},
              {Commit("http://b/"), "Report"}}},
        Case{"AnEmptyAddressShowsItsProblemAndEndsTheRequest",
             {{Load("http://a/"), "Load http://a/"},
              {Refuse(Problem::EmptyAddress, "about:blank", ""), problem(Problem::EmptyAddress, "about:blank", "")},
              {Commit("about:blank"), "Report"}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

// --- A random walk -------------------------------------------------------------

// An engine as the tracker meets it: one main-frame load at a time, answers
// that come later and out of turn, pages that move, crash and hang, and a
// user who clicks anything. After each event the tracker's promises are
// checked; at the end the engine turns kind and every pane must settle and
// load a fresh page.
class Walk {
 public:
  explicit Walk(unsigned seed) : random_(seed) {}

  void run(int steps) {
    for (int i = 0; i < steps && !testing::Test::HasFailure(); ++i) {
      history_ = "step " + std::to_string(i);
      random_event();
    }
  }

  // With a kind engine, every request ends and a fresh one loads.
  void settle() {
    hostile_ = false;
    answer_process(true);
    for (int i = 0; i < 100000 && (tracker_.outstanding() || timer_ || !queue_.empty()); ++i) {
      if (!queue_.empty()) {
        auto next = std::move(queue_.front());
        queue_.pop_front();
        next();
      } else if (timer_) {
        fire_timer();
      } else {
        break;
      }
    }
    ASSERT_FALSE(tracker_.outstanding()) << "a request never ended";
    ASSERT_FALSE(timer_) << "a timer outlived its request";
    ASSERT_TRUE(queue_.empty()) << "the engine never came to rest";
    auto reports = reports_;
    carry_out(tracker_.load("http://fresh/", ""));
    for (int i = 0; i < 100 && !queue_.empty(); ++i) {
      auto next = std::move(queue_.front());
      queue_.pop_front();
      next();
    }
    EXPECT_EQ(location_, "http://fresh/");
    EXPECT_EQ(reports_, reports + 1) << "one report for one page";
    EXPECT_FALSE(tracker_.outstanding());
  }

 private:
  std::string some_address() {
    static const char* const kAddresses[] = {"http://a/", "http://b/", "https://c/", "http://127.0.0.1:9/x",
                                             "http://d/#f"};
    return kAddresses[pick(std::size(kAddresses))];
  }
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool chance(int percent) { return pick(100) < static_cast<size_t>(percent); }

  void random_event() {
    switch (pick(hostile_ ? 18 : 10)) {
      case 0: carry_out(tracker_.load(some_address(), chance(50) ? "http://fallback/" : "")); break;
      case 1: dead_or_alive(tracker_.go_back(chance(50))); break;
      case 2: dead_or_alive(tracker_.go_forward(chance(50))); break;
      case 3: dead_or_alive(tracker_.reload(location_)); break;
      case 4: carry_out(tracker_.stop()); break;
      case 5:
      case 6:
      case 7:
        if (!queue_.empty()) {
          // The engine's answers come in order, but not always at once.
          auto next = std::move(queue_.front());
          queue_.pop_front();
          next();
        }
        break;
      case 8:
        if (timer_) fire_timer();
        break;
      case 9: page_moves(/*gesture=*/true); break;
      case 10: page_moves(false); break;
      case 11:
        // A new process takes the crashed one's place.
        answers_ = true;
        carry_out(tracker_.process_ended(chance(20), location_));
        break;
      case 12:
        // The engine takes seconds to find a process stuck, a new one
        // starts in milliseconds.
        if (ending_ == 0) answer_process(!chance(70));
        break;
      case 13: within_page(); break;
      case 14:
        // A load that ends late, of an address asked for long ago.
        carry_out(tracker_.failed(some_address(), static_cast<End>(pick(4)), static_cast<Problem>(pick(12))));
        break;
      case 15:
        if (inflight_) fail_inflight();
        break;
      case 16:
        // Between the tries of a load the engine says, at the location it
        // had, that it is not loading; after a new process, at none.
        carry_out(tracker_.moved_within_page(chance(20) ? "" : location_, false));
        break;
      case 17:
        // The page's script asks its messages without end: the process
        // takes nothing more until it is replaced.
        if (ending_ == 0) {
          answers_ = false;
          carry_out(tracker_.script_holds_process());
        }
        break;
    }
    check();
  }

  void dead_or_alive(const Steps& steps) {
    auto before = tracker_.state();
    if (steps.empty()) {
      EXPECT_EQ(tracker_.state(), before) << history_ << ": a request that was no request changed the pane";
      return;
    }
    carry_out(steps);
  }

  void answer_process(bool answers) {
    answers_ = answers;
    carry_out(tracker_.process_answers(answers));
  }

  void page_moves(bool gesture) {
    auto target = some_address();
    auto steps = tracker_.allow(target, gesture, false);
    if (!NavigationTracker::refuses(steps)) {
      start(target);
    } else if (inflight_) {
      // A refused move still cancels the load under way.
      cancel_inflight();
    }
    carry_out(steps);
  }

  void within_page() {
    if (location_.empty()) return;
    location_ = location_.substr(0, location_.find('#')) + "#" + std::to_string(pick(3));
    carry_out(tracker_.moved_within_page(location_, inflight_.has_value()));
  }

  void fire_timer() {
    timer_ = false;
    carry_out(tracker_.timer_fired());
  }

  // The page goes somewhere of its own, or where the user clicked.
  void start(const std::string& target) {
    cancel_inflight();
    outcome(target, begin(target));
  }

  // A load under way, known by its number: a later load of the same address is another.
  int begin(const std::string& uri) {
    inflight_ = uri;
    return ++loads_;
  }
  bool still(int load) const { return inflight_ && loads_ == load; }

  void outcome(const std::string& target, int load) {
    queue_.push_back([this, target, load] {
      if (!still(load)) return;
      if (hostile_ && chance(30)) return fail_inflight();
      // The engine puts a blank page in place of a port it will not fetch.
      commit(target.find(":9/") != std::string::npos ? "about:blank" : target);
    });
  }

  void request(const std::string& target, bool loading) {
    tracker_.made(target, loading);
    if (!loading) {
      EXPECT_FALSE(tracker_.outstanding()) << history_ << ": waits on a request the engine never took";
      return;
    }
    cancel_inflight();
    int load = begin(target);
    queue_.push_back([this, target, load] {
      if (!still(load)) return;
      auto steps = tracker_.allow(target, false, false);
      if (!NavigationTracker::refuses(steps))
        outcome(target, load);
      else
        inflight_.reset();
      carry_out(steps);
    });
  }

  void commit(const std::string& location) {
    inflight_.reset();
    location_ = location;
    auto steps = tracker_.committed(location);
    int answers = 0;
    for (const auto& step : steps) answers += step.kind == Kind::Report || step.kind == Kind::ShowProblem;
    EXPECT_EQ(answers, 1) << history_ << ": a commit answered with " << describe(steps);
    carry_out(steps);
  }

  // Here only a page's move, a newer load or the user's Stop cancels a load:
  // none of them may end the user's request unseen.
  void cancel_inflight() {
    if (!inflight_) return;
    auto uri = *inflight_;
    inflight_.reset();
    queue_.push_back([this, uri] {
      bool waiting = tracker_.outstanding() && tracker_.target() == uri;
      carry_out(tracker_.failed(uri, End::Cancelled));
      EXPECT_TRUE(!waiting || tracker_.outstanding()) << history_ << ": the request for " << uri << " was lost";
    });
  }

  void fail_inflight() {
    auto uri = *inflight_;
    inflight_.reset();
    carry_out(tracker_.failed(uri, chance(50) ? End::Dropped : End::Failed, static_cast<Problem>(pick(9))));
  }

  void carry_out(const Steps& steps) {
    for (const auto& step : steps) {
      // A request made while the process hangs would never get through.
      if (target_of(step)) {
        EXPECT_TRUE(answers_) << history_ << ": a request sent to a process that no longer answers";
      }
      switch (step.kind) {
        case Kind::Refuse: break;
        case Kind::Load: request(step.uri, true); break;
        case Kind::GoBack:
        case Kind::GoForward:
        case Kind::Reload:
          // Now and then the engine takes a step it has nothing for.
          request(*target_of(step), !chance(10));
          break;
        case Kind::StopLoading: cancel_inflight(); break;
        case Kind::ReplaceProcess:
          answers_ = true;
          ++ending_;
          queue_.push_back([this] {
            --ending_;
            carry_out(tracker_.process_ended(false, location_));
          });
          break;
        case Kind::ShowProblem:
          cancel_inflight();
          queue_.push_back([this, at = step.uri, load = begin(step.uri)] {
            if (still(load)) commit(at);
          });
          break;
        case Kind::Report: ++reports_; break;
        case Kind::StartTimer: timer_ = true; break;
        case Kind::StopTimer: timer_ = false; break;
      }
    }
  }

  void check() {
    using State = NavigationTracker::State;
    bool waiting = tracker_.state() == State::AskingAgain || tracker_.state() == State::Retrying;
    EXPECT_EQ(timer_, waiting) << history_ << ": the timer does not match the state";
    if (tracker_.state() == State::Idle) {
      EXPECT_TRUE(tracker_.target().empty()) << history_;
    }
  }

  std::mt19937 random_;
  NavigationTracker tracker_;
  std::deque<std::function<void()>> queue_;
  std::optional<std::string> inflight_;
  int loads_ = 0;
  std::string location_;
  std::string history_;
  bool hostile_ = true;
  bool timer_ = false;
  bool answers_ = true;
  int ending_ = 0;  // processes ended for a request, not yet reported
  int reports_ = 0;
};

TEST(TrackerWalk, EveryRequestEndsAndThePaneGoesOnWorking) {
  for (unsigned seed = 1; seed <= 300 && !testing::Test::HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Walk walk(seed);
    walk.run(400);
    walk.settle();
  }
}

// --- The engine's real orders ---------------------------------------------------

// A trace names each problem and each end of a load, as the tracker's log
// does: every one of them has its own name, which reads back as itself. (One
// left out of name_of's switch stops the build.)
template <class Enum>
void each_named_once(Enum last) {
  std::set<std::string_view> names;
  int count = 0;
  for (; !engine::name_of(Enum(count)).empty(); ++count) {
    auto name = engine::name_of(Enum(count));
    EXPECT_TRUE(names.insert(name).second) << name << " names two";
    EXPECT_TRUE(engine::named<Enum>(name) == Enum(count)) << name << " reads back as another";
  }
  EXPECT_GT(count, static_cast<int>(last)) << "the one after " << count - 1 << " has no name";
  EXPECT_FALSE(engine::named<Enum>("")) << "an empty name";
  EXPECT_FALSE(engine::named<Enum>("Desconocido")) << "a name of none";
}

TEST(TrackerTraces, EveryProblemAndEveryEndOfALoadHasANameOfItsOwn) {
  each_named_once(Problem::OutOfMemory);
  each_named_once(End::Failed);
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

// Tells a fresh tracker, in the same order, what the real engine told one
// pane's tracker while an engine test ran (tools/record-traces.sh records
// them); gives the steps it answered with the event.
Steps tell(NavigationTracker& tracker, const std::vector<std::string>& event) {
  auto text = [&](size_t i) { return i < event.size() ? event[i] : std::string(); };
  auto flag = [&](size_t i) { return text(i) == "1"; };
  // A name that names nothing fails the replay rather than standing for another.
  auto named = [&]<class Enum>(size_t i, Enum otherwise) {
    auto found = engine::named<Enum>(text(i));
    if (!found) ADD_FAILURE() << "nothing is named " << text(i);
    return found.value_or(otherwise);
  };
  const auto& name = event[0];
  if (name == "load") return tracker.load(text(1), text(2));
  if (name == "back") return tracker.go_back(flag(1));
  if (name == "forward") return tracker.go_forward(flag(1));
  if (name == "reload") return tracker.reload(text(1));
  if (name == "stop") return tracker.stop();
  if (name == "refuse") return tracker.refuse(named(1, Problem::OtherNetwork), text(2), text(3));
  if (name == "allow") return tracker.allow(text(1), flag(2), flag(3));
  if (name == "committed") return tracker.committed(text(1));
  if (name == "moved") return tracker.moved_within_page(text(1), flag(2));
  if (name == "failed") return tracker.failed(text(1), named(2, End::Failed), named(3, Problem::OtherNetwork));
  if (name == "process_ended") return tracker.process_ended(flag(1), text(2));
  if (name == "process_answers") return tracker.process_answers(flag(1));
  if (name == "timer") return tracker.timer_fired();
  if (name == "held") return tracker.script_holds_process();
  if (name == "made")
    tracker.made(text(1), flag(2));
  else if (name == "started")
    tracker.main_load_started();
  else
    ADD_FAILURE() << "no such event";
  return {};
}

// Whatever order the engine sends its events in, every commit is answered
// once, and every request of the user's ends, where the user asked, on a
// problem page, as a download, or by the user's own Stop or newer request.
TEST(TrackerTraces, EveryRequestOfARealRunEndsWhereTheUserAskedOrOnAProblemPage) {
  std::vector<std::filesystem::path> traces;
  for (const auto& entry : std::filesystem::directory_iterator(NORVEX_TESTS_DIR "/traces"))
    if (entry.path().extension() == ".trace") traces.push_back(entry.path());
  ASSERT_FALSE(traces.empty()) << "no traces: tools/record-traces.sh records them";
  for (const auto& trace : traces) {
    SCOPED_TRACE(trace.filename().string());
    NavigationTracker tracker;
    std::ifstream in(trace);
    int line_number = 0;
    // The engine took up the request: its policy turn for the target came.
    bool taken_up = false;
    for (std::string line; std::getline(in, line) && !testing::Test::HasFailure();) {
      ++line_number;
      SCOPED_TRACE("line " + std::to_string(line_number) + ": " + line);
      auto event = fields_of(line);
      bool waiting = tracker.outstanding();
      auto target = tracker.target();
      if (!waiting || event[0] == "load" || event[0] == "back" || event[0] == "forward" || event[0] == "reload")
        taken_up = false;
      if (waiting && event[0] == "allow" && event[1] == target) taken_up = true;
      auto steps = tell(tracker, event);
      int answers = 0;
      bool problem = false;
      for (const auto& step : steps) {
        answers += step.kind == Kind::Report || step.kind == Kind::ShowProblem;
        problem |= step.kind == Kind::ShowProblem;
      }
      if (event[0] == "committed") {
        EXPECT_EQ(answers, 1) << "a commit answered with " << describe(steps);
      }
      if (waiting && !tracker.outstanding()) {
        // The engine names the target before it takes the request up: only
        // a move after that reaches it.
        bool reached = (event[0] == "committed" || (event[0] == "moved" && taken_up)) && event[1] == target;
        bool download = event[0] == "failed" && engine::named<End>(event[2]) == End::BecameDownload;
        bool nothing_to_load = event[0] == "made" && event[2] == "0";
        EXPECT_TRUE(reached || problem || download || nothing_to_load || event[0] == "stop")
            << "the request for " << target << " ended with " << describe(steps);
      }
    }
    EXPECT_FALSE(tracker.outstanding()) << "the request for " << tracker.target() << " never ended";
  }
}

}  // namespace
