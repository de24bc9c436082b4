// A page's questions against the test double of the engine: each shows over
// its own pane's page, holds up nothing else, takes the keyboard only from a
// user already on that page, and answers only once it has been before the
// user a moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/form1.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "controls/ready_delay.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

// After the toolkit's C++ headers, which X's macros would break.
#include <gdk/x11/gdkx.h>

namespace {

class PaneQuestionsTest : public FormOnFakesTest {
 protected:
  void TearDown() override {
    question.reset();
    FormOnFakesTest::TearDown();
  }

  BrowserControl<engine::Browser>& control(int pane) { return pane == 1 ? form->WebBrowser1 : form->WebBrowser2; }

  bool has_keyboard(Gtk::Widget& widget) {
    auto* focus = form->get_focus();
    return focus && (focus == &widget || focus->is_ancestor(widget));
  }

  // The pane's page asks the user to confirm; the panel that shows it.
  MessagePanel& page_asks(int pane) {
    question = fakes.made.at(pane - 1)->page_asks(engine::PageMessage::Kind::Confirm, "¿Seguimos?",
                                                  [this](const engine::PageMessage::Answer&) { ++answers; });
    auto* dialog = dynamic_cast<MessagePanel*>(question.get());
    if (!dialog) throw std::runtime_error("the window side showed no message");
    return *dialog;
  }

  std::unique_ptr<engine::PageMessage> question;
  int answers = 0;
};

struct FocusCase {
  const char* where;
  const char* layout;                    // the menu command shown before
  Gtk::Widget& (*focused)(Form1& form);  // where the user is when the page asks
  int asking;                            // the pane whose page asks
  bool takes_keyboard;
};

// clang-format off
const FocusCase kFocusCases[] = {
    {"pane 1's page",                  "MENU_NORMAL", [](Form1& f) -> Gtk::Widget& { return f.WebBrowser1->widget(); }, 1, true},
    {"pane 2's page",                  "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.WebBrowser2->widget(); }, 2, true},
    {"pane 1's box",                   "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.Text1; },                 1, false},
    {"pane 2's refresh button",        "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.Command9; },              2, false},
    {"pane 2's box, pane 1 asking",    "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.Text2; },                 1, false},
    {"pane 1's page, pane 2 asking",   "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.WebBrowser1->widget(); }, 2, false},
    {"pane 2's box, pane 2 not shown", "MENU_NORMAL", [](Form1& f) -> Gtk::Widget& { return f.Text2; },                 2, false},
};
// clang-format on

TEST_F(PaneQuestionsTest, AQuestionTakesTheKeyboardOnlyFromItsOwnPaneInSight) {
  for (const auto& c : kFocusCases) {
    SCOPED_TRACE(c.where);
    form->menu(c.layout)->activate();
    auto& focused = c.focused(*form);
    focused.grab_focus();
    ASSERT_TRUE(has_keyboard(focused));
    auto& dialog = page_asks(c.asking);
    EXPECT_EQ(dialog.get_parent(), &control(c.asking).widget()) << "not over the asking pane's page";
    EXPECT_EQ(has_keyboard(dialog), c.takes_keyboard);
    EXPECT_EQ(has_keyboard(focused), !c.takes_keyboard);
    if (c.takes_keyboard) {
      EXPECT_TRUE(has_keyboard(dialog.first()));
    }
    // Only the asking pane's page waits; the rest of the window stays usable.
    int other = 3 - c.asking;
    EXPECT_FALSE(control(c.asking)->widget().get_sensitive());
    for (auto* usable :
         {&control(other)->widget(), static_cast<Gtk::Widget*>(&form->Text1), static_cast<Gtk::Widget*>(&form->Text2),
          static_cast<Gtk::Widget*>(&form->Command1), static_cast<Gtk::Widget*>(&form->Command2)})
      EXPECT_TRUE(usable->is_sensitive()) << usable->get_name();
    EXPECT_EQ(Gtk::Window::list_toplevels().size(), 1u) << "the question has a window of its own";

    // The keyboard the question had goes back to the page it asked for.
    question->withdraw();
    EXPECT_TRUE(control(c.asking)->widget().get_sensitive());
    if (c.takes_keyboard) {
      EXPECT_TRUE(has_keyboard(control(c.asking)->widget()));
    }
    EXPECT_EQ(answers, 0);
  }
}

TEST_F(PaneQuestionsTest, AWaitingQuestionIsReachedByTabAndAnswersThere) {
  form->menu("MENU_DOS")->activate();
  form->Text2.grab_focus();
  auto& dialog = page_asks(1);
  ASSERT_FALSE(has_keyboard(dialog));
  // Before pane 1's box in the Tab order comes pane 1's page, and its question over it.
  form->Text1.grab_focus();
  form->child_focus(Gtk::DirectionType::TAB_BACKWARD);
  EXPECT_TRUE(has_keyboard(dialog)) << "Tab passed the question by";
  ASSERT_TRUE(wait_until_ready(dialog));
  click(dialog.Accept);
  EXPECT_EQ(answers, 1);
}

TEST_F(PaneQuestionsTest, ALoginWaitsInItsPaneBehindAPageMessageAndBothComeOff) {
  form->menu("MENU_DOS")->activate();
  auto& message = page_asks(2);
  auto login = fakes.made[1]->site_asks_login("Zona", false, false, [](const auto&) {});
  auto* panel = dynamic_cast<LoginPanel*>(login.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(form->WebBrowser2.widget().question(), panel) << "the newest question is not on top";
  login->withdraw();
  EXPECT_EQ(form->WebBrowser2.widget().question(), &message);
  EXPECT_FALSE(form->WebBrowser2->widget().get_sensitive()) << "the page came back under a question still up";
  question->withdraw();
  EXPECT_EQ(form->WebBrowser2.widget().question(), nullptr);
  EXPECT_TRUE(form->WebBrowser2->widget().get_sensitive());
}

// Enter on a part that is no box or button would reach the main window's
// default button, pane 1's "Ir": Tab within a question stops only on those.
TEST_F(PaneQuestionsTest, TabWithinAQuestionStopsOnlyOnItsBoxAndButtons) {
  question = fakes.made[0]->page_asks(engine::PageMessage::Kind::Prompt, "¿Nombre?", [](const auto&) {});
  auto* dialog = dynamic_cast<MessagePanel*>(question.get());
  ASSERT_NE(dialog, nullptr);
  dialog->Accept.grab_focus();
  std::vector<Gtk::Widget*> stops;
  for (int i = 0; i < 8 && has_keyboard(*dialog); ++i) {
    auto* focus = form->get_focus();
    while (focus && focus->get_parent() && !dynamic_cast<Gtk::Entry*>(focus) && !dynamic_cast<Gtk::Button*>(focus) &&
           !dynamic_cast<Gtk::Label*>(focus))
      focus = focus->get_parent();
    if (stops.empty() || stops.back() != focus) stops.push_back(focus);
    form->child_focus(Gtk::DirectionType::TAB_BACKWARD);
  }
  EXPECT_EQ(stops, (std::vector<Gtk::Widget*>{&dialog->Accept, &dialog->Cancel, &dialog->Text}));
  EXPECT_FALSE(has_keyboard(*dialog)) << "Shift+Tab stays in the question";
}

// Pane 2's page asks while pane 1 covers it, in "Normal": what keeps the
// question up.
struct CoveredCase {
  const char* what;
  std::shared_ptr<void> (*asks)(FakeBrowser& pane);
};

void PrintTo(const CoveredCase& c, std::ostream* out) { *out << c.what; }

// clang-format off
const CoveredCase kCoveredCases[] = {
    {"prompt", [](FakeBrowser& pane) -> std::shared_ptr<void> {
       return pane.page_asks(engine::PageMessage::Kind::Prompt, "¿Nombre?", [](const auto&) {}); }},
    {"login", [](FakeBrowser& pane) -> std::shared_ptr<void> {
       return pane.site_asks_login("Zona", false, false, [](const auto&) {}); }},
    {"download", [](FakeBrowser& pane) -> std::shared_ptr<void> {
       pane.offer(1, {"informe.pdf", "127.0.0.1", 1200000});
       return nullptr; }},
};
// clang-format on

class CoveredPaneQuestion : public PaneQuestionsTest, public testing::WithParamInterface<CoveredCase> {
 protected:
  void TearDown() override {
    kept.reset();
    PaneQuestionsTest::TearDown();
  }

  // Pane 2's page asks; the question over it.
  Gtk::Widget& pane_two_asks() {
    kept = GetParam().asks(browser(2));
    auto* asked = form->WebBrowser2.widget().question();
    if (!asked) throw std::runtime_error("pane 2 shows no question");
    return *asked;
  }

  // The widgets Tab stops on, once round the whole window from pane 1's box.
  std::vector<Gtk::Widget*> tab_round() {
    form->Text1.grab_focus();
    auto* start = form->get_focus();
    std::vector<Gtk::Widget*> stops;
    do {
      form->child_focus(Gtk::DirectionType::TAB_FORWARD);
      stops.push_back(form->get_focus());
    } while (stops.back() != start && stops.size() < 100);
    return stops;
  }

  static bool reaches(const std::vector<Gtk::Widget*>& stops, Gtk::Widget& widget) {
    return std::ranges::any_of(stops,
                               [&](auto* stop) { return stop && (stop == &widget || stop->is_ancestor(widget)); });
  }

  std::shared_ptr<void> kept;
};

TEST_P(CoveredPaneQuestion, TabPassesItByUntilDividirEnDosShowsItsPane) {
  form->Text1.grab_focus();
  auto& asked = pane_two_asks();
  auto stops = tab_round();
  EXPECT_FALSE(reaches(stops, asked)) << "Tab reached a question out of sight";
  EXPECT_TRUE(reaches(stops, form->Text2)) << "the round did not pass pane 2's place in the order";
  // Nothing else gives it the keyboard either, whichever part is asked to take it.
  std::vector<Gtk::Widget*> parts{&asked};
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (auto* child = parts[i]->get_first_child(); child; child = child->get_next_sibling()) parts.push_back(child);
  for (auto* part : parts) {
    part->grab_focus();
    EXPECT_FALSE(has_keyboard(asked)) << G_OBJECT_TYPE_NAME(part->gobj()) << " took the keyboard out of sight";
  }

  form->Text1.grab_focus();
  form->menu("MENU_DOS")->activate();
  EXPECT_TRUE(has_keyboard(form->Text1)) << "the question took the keyboard from pane 1 as it came into sight";
  EXPECT_TRUE(reaches(tab_round(), asked)) << "Tab passed by the question in sight";

  // Covered again while the user is in it, it gives the keyboard up.
  asked.child_focus(Gtk::DirectionType::TAB_FORWARD);
  ASSERT_TRUE(has_keyboard(asked));
  form->menu("MENU_NORMAL")->activate();
  EXPECT_FALSE(has_keyboard(asked)) << "the question kept the keyboard under pane 1";
  EXPECT_FALSE(reaches(tab_round(), asked)) << "Tab reached the question covered again";
}

// A user who went by Tab to pane 2's box under pane 1 is typing there: its
// question, coming into sight, leaves the keys to the box.
TEST_P(CoveredPaneQuestion, ComingIntoSightItLeavesTheKeyboardInItsPanesBox) {
  form->Text2.grab_focus();
  auto& asked = pane_two_asks();
  EXPECT_TRUE(has_keyboard(form->Text2));
  form->menu("MENU_DOS")->activate();
  EXPECT_TRUE(has_keyboard(form->Text2));
  EXPECT_FALSE(has_keyboard(asked));
}

INSTANTIATE_TEST_SUITE_P(Questions, CoveredPaneQuestion, testing::ValuesIn(kCoveredCases),
                         [](const testing::TestParamInfo<CoveredCase>& info) { return std::string(info.param.what); });

struct PlainCase {
  const char* page_text;
  const char* shown;
};

// clang-format off
const PlainCase kPlainCases[] = {
    {"Uno\n\n\n\n\nDos",                     "Uno\n\nDos"},
    {"Uno\n \t\n\r\n  \nDos\n\n\nTres",      "Uno\n\nDos\n\nTres"},
    {"Pague en \u202Emoc.ocnab\u202C ya",    "Pague en moc.ocnab ya"},
    {"\u202A\u202B\u202D\u2066a\u2067b\u2068c\u2069", "abc"},
    {"Sin nada que quitar: ñ, é, 中文",       "Sin nada que quitar: ñ, é, 中文"},
};
// clang-format on

TEST_F(PaneQuestionsTest, AMessageShowsWithoutRunsOfBlankLinesOrDirectionMarks) {
  for (const auto& c : kPlainCases) {
    SCOPED_TRACE(c.page_text);
    question = fakes.made[0]->page_asks(engine::PageMessage::Kind::Alert, c.page_text, [](const auto&) {});
    auto* dialog = dynamic_cast<MessagePanel*>(question.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Message.get_text().raw(), c.shown);
  }
}

TEST_F(PaneQuestionsTest, ALongMessageScrollsWithinABoundedHeight) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "Línea " + std::to_string(i) + "\n";
  question = fakes.made[0]->page_asks(engine::PageMessage::Kind::Alert, lines, [](const auto&) {});
  auto* dialog = dynamic_cast<MessagePanel*>(question.get());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(wait_for_frame(*dialog));
  EXPECT_LT(dialog->get_height(), form->WebBrowser1.widget().get_height()) << "the message ran past the page";
  EXPECT_GT(dialog->Message.get_height(), MessagePanel::kMaxMessageHeight) << "the message was not whole";
}

}  // namespace

// A question's button that acts for the user, and how each question is asked.
struct ActingCase {
  const char* what;
  // Asks in the pane and returns the question on the screen.
  Gtk::Widget& (*asks)(FakeBrowser& pane, std::shared_ptr<void>& kept, int& answers);
  Gtk::Button& (*acting)(Gtk::Widget& question);
  Gtk::Button& (*cancel)(Gtk::Widget& question);
  bool (*ready)(Gtk::Widget& question);
};

void PrintTo(const ActingCase& c, std::ostream* out) { *out << c.what; }

template <class Question>
Question& shown_as(Gtk::Widget& question) {
  return dynamic_cast<Question&>(question);
}

// Keeps the engine's side of the question; its panel on the screen.
template <class Asked>
Gtk::Widget& keep(std::unique_ptr<Asked> asked, std::shared_ptr<void>& kept) {
  auto& shown = dynamic_cast<Gtk::Widget&>(*asked);
  kept = std::move(asked);
  return shown;
}

// clang-format off
const ActingCase kActingCases[] = {
    {"confirm",
     [](FakeBrowser& pane, std::shared_ptr<void>& kept, int& answers) -> Gtk::Widget& {
       return keep(pane.page_asks(engine::PageMessage::Kind::Confirm, "¿Seguimos?",
                                  [&answers](const auto& given) { answers += given.accepted ? 1 : 100; }), kept); },
     [](Gtk::Widget& q) -> Gtk::Button& { return shown_as<MessagePanel>(q).Accept; },
     [](Gtk::Widget& q) -> Gtk::Button& { return shown_as<MessagePanel>(q).Cancel; },
     [](Gtk::Widget& q) { return shown_as<MessagePanel>(q).ready(); }},
    {"login",
     [](FakeBrowser& pane, std::shared_ptr<void>& kept, int& answers) -> Gtk::Widget& {
       return keep(pane.site_asks_login("Zona", true, false,
                                        [&answers](const auto& given) { answers += given ? 1 : 100; }), kept); },
     [](Gtk::Widget& q) -> Gtk::Button& { return shown_as<LoginPanel>(q).Enter; },
     [](Gtk::Widget& q) -> Gtk::Button& { return shown_as<LoginPanel>(q).Cancel; },
     [](Gtk::Widget& q) { return shown_as<LoginPanel>(q).ready(); }},
    {"download",
     [](FakeBrowser& pane, std::shared_ptr<void>&, int&) -> Gtk::Widget& {
       pane.offer(1, {"informe.pdf", "127.0.0.1", 1200000});
       return *shown_download_panel(); },
     [](Gtk::Widget& q) -> Gtk::Button& { return shown_as<DownloadPanel>(q).Save; },
     [](Gtk::Widget& q) -> Gtk::Button& { return shown_as<DownloadPanel>(q).Cancel; },
     [](Gtk::Widget& q) { return shown_as<DownloadPanel>(q).ready(); }},
};
// clang-format on

bool run_main_loop_until_ready(const ActingCase& c, Gtk::Widget& question) {
  run_main_loop_until([&] { return c.ready(question); }, 10000);
  return c.ready(question);
}

class ActingButton : public PaneQuestionsTest, public testing::WithParamInterface<ActingCase> {
 protected:
  void TearDown() override {
    kept.reset();
    PaneQuestionsTest::TearDown();
  }

  // How the question was answered: "" (not), "yes" or "no".
  std::string answer() {
    auto& log = fakes.log;
    if (std::ranges::find(log, "WebBrowser1.save_download(1)") != log.end() || answers == 1) return "yes";
    if (std::ranges::find(log, "WebBrowser1.cancel_download(1)") != log.end() || answers >= 100) return "no";
    return "";
  }

  std::shared_ptr<void> kept;
};

// What the user aimed at the page a moment before the question came (a
// double click, an Enter) answers nothing; "Cancelar" always does.
TEST_P(ActingButton, AnswersOnlyOnceTheQuestionHasBeenBeforeTheUserAMoment) {
  const auto& c = GetParam();
  form->WebBrowser1->widget().grab_focus();
  auto& question = c.asks(browser(1), kept, answers);
  auto& acting = c.acting(question);
  EXPECT_FALSE(c.ready(question));
  EXPECT_TRUE(acting.has_css_class("not-ready")) << "it looks ready";
  click(acting);
  acting.activate();
  EXPECT_EQ(answer(), "") << "answered as it came";

  ASSERT_TRUE(run_main_loop_until_ready(c, question));
  EXPECT_FALSE(acting.has_css_class("not-ready"));
  // Taken off the screen and shown again, as when the window is, it waits anew.
  form->set_visible(false);
  form->set_visible(true);
  run_main_loop_until([&] { return question.get_mapped(); });
  EXPECT_FALSE(c.ready(question)) << "ready as it came back";
  click(acting);
  EXPECT_EQ(answer(), "");
  ASSERT_TRUE(run_main_loop_until_ready(c, question));
  click(acting);
  EXPECT_EQ(answer(), "yes");
}

TEST_P(ActingButton, CancelarAnswersAtOnce) {
  const auto& c = GetParam();
  auto& question = c.asks(browser(1), kept, answers);
  click(c.cancel(question));
  EXPECT_EQ(answer(), "no");
}

// Out of sight under pane 1 it cannot be ready; coming into sight, it waits
// its moment there.
TEST_P(ActingButton, WaitsItsMomentOnceItsPaneComesIntoSight) {
  const auto& c = GetParam();
  auto& question = c.asks(browser(2), kept, answers);
  EXPECT_TRUE(nothing_happens_for(ReadyDelay::kDelayMs + 300, [&] { return c.ready(question); }))
      << "ready out of sight";
  form->menu("MENU_DOS")->activate();
  EXPECT_FALSE(c.ready(question));
  EXPECT_TRUE(run_main_loop_until_ready(c, question));
}

INSTANTIATE_TEST_SUITE_P(Questions, ActingButton, testing::ValuesIn(kActingCases),
                         [](const testing::TestParamInfo<ActingCase>& info) { return std::string(info.param.what); });

// While a pane's page asks, its address box shows it, where the page cannot
// draw; the other pane's box does not.
TEST_F(PaneQuestionsTest, WhileAPageAsksItsPanesBoxIsMarked) {
  form->menu("MENU_DOS")->activate();
  EXPECT_FALSE(form->Text1.has_css_class("page-asks"));
  auto& dialog = page_asks(1);
  EXPECT_TRUE(form->Text1.has_css_class("page-asks"));
  EXPECT_FALSE(form->Text2.has_css_class("page-asks"));
  EXPECT_TRUE(dialog.has_css_class("pane-question"));
  question->withdraw();
  EXPECT_FALSE(form->Text1.has_css_class("page-asks"));
}

// The user typing an address while the pane's page asks sends the address,
// and the question waits until the pane leaves the page.
TEST_F(PaneQuestionsTest, EnterInTheBoxGoesThereAndAnswersNoQuestion) {
  form->Text1.grab_focus();
  auto& dialog = page_asks(1);
  form->Text1.set_text("http://otra.test/");
  ASSERT_TRUE(wait_until_ready(dialog));
  fakes.log.clear();
  press_enter(form->Text1);
  run_main_loop_until([&] { return !fakes.log.empty(); }, 2000);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser1.Navigate2(http://otra.test/)"});
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(has_keyboard(form->Text1));
}

// The window brought back to the front takes the click that brought it:
// the question waits its moment again.
TEST_F(PaneQuestionsTest, AQuestionWaitsAgainOnceItsWindowComesBackToTheFront) {
  auto& dialog = page_asks(1);
  ASSERT_TRUE(wait_until_ready(dialog));
  auto window_of = [](Gtk::Widget& widget) {
    auto* surface = widget.get_native()->get_surface()->gobj();
    return std::to_string(gdk_x11_surface_get_xid(surface));
  };
  Gtk::Window other;
  other.set_default_size(200, 100);
  other.present();
  run_main_loop_until([&] { return other.get_mapped(); });
  xdotool({"windowfocus", "--sync", window_of(other)});
  run_main_loop_until([&] { return !form->is_active(); });
  ASSERT_FALSE(form->is_active()) << "the other window never took the front";
  xdotool({"windowfocus", "--sync", window_of(*form)});
  run_main_loop_until([&] { return form->is_active(); });
  ASSERT_TRUE(form->is_active());
  EXPECT_FALSE(dialog.ready()) << "ready the moment its window came back";
  click(dialog.Accept);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(wait_until_ready(dialog));
}
