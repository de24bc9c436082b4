// The find bar of a pane's page against the test double of the engine: what
// it says, where it lies, what it holds up (nothing), whose keyboard it takes
// and what it asks of the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/find_bar.h"
#include "app/form1.h"
#include "controls/focus.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

struct TextCase {
  const char* what;
  std::vector<const char*> steps;  // s searching, f found, x not found, c<n> counted, > next
  const char* says;
};

// clang-format off
const TextCase kTexts[] = {
    {"nothing looked for",      {},                          ""},
    {"no answer yet",           {"s"},                       ""},
    {"found, not yet counted",  {"s", "f"},                  ""},
    {"the first of twelve",     {"s", "f", "c12"},           "1 de 12"},
    {"the third of twelve",     {"s", "f", "c12", ">", ">"}, "3 de 12"},
    {"none",                    {"s", "x"},                  "Sin coincidencias"},
    {"more than the most",      {"s", "f", "c5000"},         "1 de más de 1000"},
};
// clang-format on

TEST(FindBarText, SaysWhereTheFindStandsInSpanish) {
  for (const auto& c : kTexts) {
    SCOPED_TRACE(c.what);
    engine::FindMatches matches;
    for (std::string step : c.steps) {
      if (step == "s") matches.searching();
      if (step == "f") matches.found();
      if (step == "x") matches.not_found();
      if (step == ">") matches.next();
      if (step[0] == 'c') matches.counted(std::stoull(step.substr(1)));
    }
    EXPECT_EQ(matches_text(matches), c.says);
  }
}

class FindBarTest : public FormOnFakesTest {
 protected:
  void TearDown() override {
    shown.reset();
    FormOnFakesTest::TearDown();
  }

  BrowserControl<engine::Browser>& control(int pane) { return pane == 1 ? form->WebBrowser1 : form->WebBrowser2; }

  // The user chose the find in the pane's page; the bar shown.
  FindBar& finds(int pane) {
    shown = browser(pane).user_finds();
    auto* bar = dynamic_cast<FindBar*>(shown.get());
    if (!bar) throw std::runtime_error("the window side showed no find");
    return *bar;
  }

  std::vector<std::string> asked() {
    std::vector<std::string> finds;
    std::ranges::copy_if(fakes.log, std::back_inserter(finds),
                         [](const std::string& entry) { return entry.find(".find") != std::string::npos; });
    return finds;
  }

  std::unique_ptr<engine::FindBar> shown;
};

struct FocusCase {
  const char* where;
  const char* layout;
  Gtk::Widget& (*focused)(Form1& form);
  int finding;
  bool takes_keyboard;
};

// The user opens the find from the menu of the pane's page: from there,
// or by a reader's action, wherever the keyboard is.
// clang-format off
const FocusCase kFocusCases[] = {
    {"pane 1's page",               "MENU_NORMAL", [](Form1& f) -> Gtk::Widget& { return f.WebBrowser1->widget(); }, 1, true},
    {"pane 2's page",               "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.WebBrowser2->widget(); }, 2, true},
    {"pane 1's box",                "MENU_DOS",    [](Form1& f) -> Gtk::Widget& { return f.Text1; },                 1, true},
    {"pane 2's box, pane 2 unseen", "MENU_NORMAL", [](Form1& f) -> Gtk::Widget& { return f.Text2; },                 2, false},
};
// clang-format on

TEST_F(FindBarTest, TheBarLiesOverItsOwnPageHoldsNothingUpAndTakesTheKeyboardWhereItIsSeen) {
  for (const auto& c : kFocusCases) {
    SCOPED_TRACE(c.where);
    form->menu(c.layout)->activate();
    auto& focused = c.focused(*form);
    focused.grab_focus();
    ASSERT_TRUE(has_focus_within(focused));
    auto& bar = finds(c.finding);
    EXPECT_EQ(bar.get_parent(), &control(c.finding).widget()) << "not over the finding pane's page";
    EXPECT_EQ(has_focus_within(bar.Text), c.takes_keyboard);
    EXPECT_EQ(has_focus_within(focused), !c.takes_keyboard);
    // Not a question: the page and its box stay as they were.
    EXPECT_TRUE(control(c.finding)->widget().get_sensitive());
    EXPECT_FALSE(control(c.finding).widget().asking());
    EXPECT_EQ(control(c.finding).widget().question(), nullptr);
    EXPECT_EQ(Gtk::Window::list_toplevels().size(), 1u) << "the bar has a window of its own";
    shown->withdraw();
    EXPECT_EQ(bar.get_parent(), nullptr);
    if (c.takes_keyboard) {
      EXPECT_TRUE(has_focus_within(control(c.finding)->widget())) << "the keyboard did not go back to the page";
    }
    shown.reset();
  }
}

TEST_F(FindBarTest, WhatTheUserDoesInTheBarIsAskedOfItsOwnPane) {
  form->menu("MENU_DOS")->activate();
  form->WebBrowser2->widget().grab_focus();
  auto& bar = finds(2);
  bar.Text.set_text("pal");
  press_enter(bar.Text);
  click(bar.Next);
  click(bar.Previous);
  click(bar.Close);
  EXPECT_EQ(asked(),
            (std::vector<std::string>{"WebBrowser2.find(pal)", "WebBrowser2.find_next", "WebBrowser2.find_next",
                                      "WebBrowser2.find_previous", "WebBrowser2.find_close"}));
  engine::FindMatches matches;
  matches.searching();
  matches.found();
  matches.counted(3);
  bar.matches(matches);
  EXPECT_EQ(bar.Count.get_text(), "1 de 3");
}

// Side by side, where a pane is narrowest, each bar lies whole inside its
// own pane, at its foot: it covers nothing of the other pane or the menu bar.
TEST_F(FindBarTest, EachBarLiesWithinItsOwnPaneAtItsFoot) {
  form->menu("MENU_DOS")->activate();
  for (int pane : {1, 2}) {
    SCOPED_TRACE(pane);
    auto& bar = finds(pane);
    engine::FindMatches matches;
    matches.searching();
    matches.found();
    matches.counted(5000);  // the longest count it says
    bar.matches(matches);
    ASSERT_TRUE(wait_for_frame(bar));
    auto& layer = control(pane).widget();
    graphene_rect_t within, page;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(bar.gobj()), GTK_WIDGET(form->gobj()), &within));
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(layer.gobj()), GTK_WIDGET(form->gobj()), &page));
    EXPECT_TRUE(graphene_rect_contains_rect(&page, &within))
        << "bar " << within.origin.x << "," << within.origin.y << " " << within.size.width << "x" << within.size.height
        << " page " << page.origin.x << "," << page.origin.y << " " << page.size.width << "x" << page.size.height;
    EXPECT_NEAR(within.origin.y + within.size.height, page.origin.y + page.size.height, 12) << "not at the foot";
    shown.reset();
  }
}

// Tab within the bar stops on its box and its buttons, never on the count.
TEST_F(FindBarTest, TabGoesThroughTheBoxAndTheButtons) {
  form->WebBrowser1->widget().grab_focus();
  auto& bar = finds(1);
  ASSERT_TRUE(has_focus_within(bar.Text));
  std::vector<Gtk::Widget*> stops;
  for (int i = 0; i < 4; ++i) {
    auto* focus = form->get_focus();
    for (auto* part : std::initializer_list<Gtk::Widget*>{&bar.Text, &bar.Previous, &bar.Next, &bar.Count, &bar.Close})
      if (focus && (focus == part || focus->is_ancestor(*part))) stops.push_back(part);
    form->child_focus(Gtk::DirectionType::TAB_FORWARD);
  }
  EXPECT_EQ(stops, (std::vector<Gtk::Widget*>{&bar.Text, &bar.Previous, &bar.Next, &bar.Close}));
}

// Pane 2's bar while pane 1 covers it: Tab passes it by until "Dividir en dos".
TEST_F(FindBarTest, TabPassesACoveredPanesBarByUntilDividirEnDosShowsIt) {
  form->menu("MENU_NORMAL")->activate();
  form->Text1.grab_focus();
  auto& bar = finds(2);
  auto round = [&] {
    form->Text1.grab_focus();
    auto* start = form->get_focus();
    bool reached = false;
    for (int i = 0; i < 100; ++i) {
      form->child_focus(Gtk::DirectionType::TAB_FORWARD);
      reached |= has_focus_within(bar);
      if (form->get_focus() == start) break;
    }
    return reached;
  };
  EXPECT_FALSE(round()) << "Tab went into the covered pane's bar";
  form->menu("MENU_DOS")->activate();
  EXPECT_TRUE(round()) << "Tab passed the bar in sight by";
}

}  // namespace
