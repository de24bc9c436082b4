// Which downloads a pane's pages may start, and each one's course, on its own:
// sequences of the user's clicks and answers and the engine's signals, and
// what the tracker answers to each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/rules/download_tracker.h"

namespace {

using engine::DownloadEnd;
using engine::DownloadTracker;
using Do = DownloadTracker::Do;

const char* name_of(Do what) {
  switch (what) {
    case Do::Nothing: return "nothing";
    case Do::Cancel: return "cancel";
    case Do::Ask: return "ask";
    case Do::Save: return "save";
  }
  return "?";
}

const char* name_of(DownloadEnd end) {
  switch (end) {
    case DownloadEnd::Saved: return "saved";
    case DownloadEnd::Cancelled: return "cancelled";
    case DownloadEnd::NoSpace: return "no space";
    case DownloadEnd::CannotWrite: return "cannot write";
    case DownloadEnd::ConnectionLost: return "connection lost";
    case DownloadEnd::ServerError: return "server error";
  }
  return "?";
}

// One event, in a few words: "click U", "page", "leave" (answered with the
// downloads dropped), "start U" (someone to ask),
// "start-alone U" (nobody to ask), then for the download numbered N (the
// Nth started, counting refused ones): "name N", "save N", "refuse N",
// "cancel N", "finish N", "fail N".
struct Event {
  std::string what;
  std::string answer;  // what the tracker answers, as text
};

struct Case {
  const char* name;
  std::vector<Event> events;
};

class Walk {
 public:
  std::string apply(const std::string& event) {
    auto space = event.find(' ');
    auto verb = event.substr(0, space);
    auto arg = event.substr(space + 1);
    if (verb == "click") {
      tracker_.clicked(arg);
      return "";
    }
    if (verb == "page") {
      tracker_.page_changed();
      return "";
    }
    if (verb == "leave") {
      std::string dropped;
      for (auto id : tracker_.left())
        dropped += (dropped.empty() ? "drop " : ", drop ") +
                   std::to_string(std::find(ids_.begin(), ids_.end(), id) - ids_.begin() + 1);
      return dropped;
    }
    if (verb == "start" || verb == "start-alone") {
      auto id = tracker_.started(arg, verb == "start");
      ids_.push_back(id ? *id : 0);
      return id ? "started" : "refused";
    }
    DownloadTracker::Id id = ids_.at(std::stoul(arg) - 1);
    if (verb == "name") return name_of(tracker_.named(id));
    if (verb == "save") return name_of(tracker_.answered(id, true));
    if (verb == "refuse") return name_of(tracker_.answered(id, false));
    if (verb == "cancel") return name_of(tracker_.cancel(id));
    if (verb == "finish") return told(tracker_.finished(id));
    if (verb == "fail") return told(tracker_.failed(id, DownloadEnd::ConnectionLost));
    return "unknown event " + event;
  }

 private:
  static std::string told(std::optional<DownloadEnd> end) {
    return end ? std::string("tell ") + name_of(*end) : "silent";
  }
  DownloadTracker tracker_;
  std::vector<DownloadTracker::Id> ids_;
};

const Case kCases[] = {
    {"AClickedDownloadIsAskedAndSavedOnlyAfterGuardar",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"finish 1", "tell saved"}}},
    {"CancelarWritesNothingAndTellsNothingMore",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"refuse 1", "cancel"},
      {"fail 1", "silent"},
      {"finish 1", "silent"}}},
    {"ADownloadNoClickStartedIsRefused", {{"start http://a/f.zip", "refused"}}},
    {"AClickOnAnotherAddressGrantsNothing", {{"click http://a/p.html", ""}, {"start http://a/f.zip", "refused"}}},
    {"OneClickGrantsOneDownloadNotAHundred",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"start http://a/f.zip", "refused"},
      {"start http://a/f.zip", "refused"}}},
    {"LeavingThePageDropsWhatIsNotYetAnsweredAndKeepsWhatIsSaving",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"click http://a/g.zip", ""},
      {"start http://a/g.zip", "started"},
      {"name 2", "ask"},
      {"leave", "drop 2"},
      {"save 2", "nothing"},
      {"fail 2", "silent"},
      {"click http://a/h.zip", ""},
      {"start http://a/h.zip", "started"},
      {"leave", "drop 3"},
      {"name 3", "nothing"},
      {"leave", ""},
      {"finish 1", "tell saved"}}},
    {"AfterLeavingAPageWithAQuestionTheNextDownloadIsAsked",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"leave", "drop 1"},
      {"click http://b/g.zip", ""},
      {"start http://b/g.zip", "started"},
      {"name 2", "ask"}}},
    {"AClickGrantsNothingOnceThePaneShowsAnotherPage",
     {{"click http://a/f.zip", ""}, {"page", ""}, {"start http://a/f.zip", "refused"}}},
    {"WithNobodyToAskEveryDownloadIsRefused",
     {{"click http://a/f.zip", ""}, {"start-alone http://a/f.zip", "refused"}}},
    {"OneQuestionAtATimeEvenForClicks",
     {{"click http://a/f.zip", ""},
      {"click http://a/g.zip", ""},
      {"start http://a/f.zip", "started"},
      {"start http://a/g.zip", "refused"},
      {"name 1", "ask"},
      {"start http://a/g.zip", "refused"}}},
    {"TheNextQuestionOnceTheFirstIsAnswered",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"click http://a/g.zip", ""},
      {"start http://a/g.zip", "started"},
      {"name 2", "ask"},
      {"refuse 2", "cancel"},
      {"finish 1", "tell saved"}}},
    {"TheOldestClicksAreForgotten",
     {{"click http://a/0", ""},
      {"click http://a/1", ""},
      {"click http://a/2", ""},
      {"click http://a/3", ""},
      {"click http://a/4", ""},
      {"click http://a/5", ""},
      {"click http://a/6", ""},
      {"click http://a/7", ""},
      {"click http://a/8", ""},
      {"start http://a/0", "refused"},
      {"start http://a/1", "started"}}},
    {"AnAnswerCountsOnce",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"save 1", "nothing"},
      {"refuse 1", "nothing"},
      {"finish 1", "tell saved"},
      {"save 1", "nothing"}}},
    {"NoAnswerBeforeTheQuestion",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"save 1", "nothing"},
      {"name 1", "ask"},
      {"name 1", "nothing"}}},
    {"CancellingWhileSavingIsToldAsACancel",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"cancel 1", "cancel"},
      {"cancel 1", "nothing"},
      {"fail 1", "tell cancelled"},
      {"finish 1", "silent"}}},
    {"CancelBeforeSavingIsNoCancel",
     {{"click http://a/f.zip", ""}, {"start http://a/f.zip", "started"}, {"name 1", "ask"}, {"cancel 1", "nothing"}}},
    {"AFailureWhileSavingIsTold",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"save 1", "save"},
      {"fail 1", "tell connection lost"},
      {"finish 1", "silent"}}},
    {"AFailureWhileAskingIsTold",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"name 1", "ask"},
      {"fail 1", "tell connection lost"},
      {"save 1", "nothing"}}},
    {"AFailureBeforeAskingIsSilentAndFreesThePane",
     {{"click http://a/f.zip", ""},
      {"start http://a/f.zip", "started"},
      {"fail 1", "silent"},
      {"click http://a/g.zip", ""},
      {"start http://a/g.zip", "started"}}},
    {"ARefusedDownloadHasNoCourse",
     {{"start http://a/f.zip", "refused"}, {"name 1", "nothing"}, {"save 1", "nothing"}, {"fail 1", "silent"}}},
};

class DownloadTrackerCase : public testing::TestWithParam<Case> {};

TEST_P(DownloadTrackerCase, AnswersEachEventAsItsRuleSays) {
  Walk walk;
  for (const auto& event : GetParam().events) EXPECT_EQ(walk.apply(event.what), event.answer) << event.what;
}

INSTANTIATE_TEST_SUITE_P(Sequences, DownloadTrackerCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
