// The find in a pane's page on the real engine, driven as a user drives it:
// chosen from the page's menu with a right click, the word typed, the
// buttons clicked, the count read as a screen reader reads it and the
// matches seen in the page's pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/find_bar.h"
#include "app/form1.h"
#include "controls/accessible.h"
#include "controls/focus.h"
#include "tests/accessible_reader.h"
#include "tests/engine_pane.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/rendering.h"
#include "tests/web_view_support.h"

namespace {

// "palabra" three times, in three cases, among other words; the words are
// marked so that the test can find where the page draws them.
constexpr const char* kPage = R"(<!DOCTYPE html><title>Buscar</title><style>
html, body { margin: 0; background: #ffffff; color: #000000; font: 32px sans-serif; }
p { margin: 8px 16px; }
</style>
<p><span id="w1">palabra</span> uno <span id="c1">dos</span></p>
<p>tres <span id="w2">Palabra</span> cuatro</p>
<p>cinco seis <span id="w3">PALABRA</span></p>)";

constexpr const char* kEntry = "Buscar en la página…";

struct Box {
  int x, y, width, height;
};

class FindInPageTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
    server.page("/buscar.html", kPage);
    server.page("/otra.html", "<title>Otra</title><p>palabra</p>");
    ASSERT_NO_FATAL_FAILURE(open("/buscar.html", "Buscar"));
    auto found = xdotool({"search", "--sync", "--pid", std::to_string(getpid()), "--name", "^Norvex Explorer$"});
    window_ = found.substr(0, found.find('\n'));
    ASSERT_FALSE(window_.empty()) << "the main window cannot be found";
    // The pointer on the window gives it the keys, as a desktop would.
    xdotool({"mousemove", "--window", window_, "300", "300"});
    run_main_loop_until([&] { return form->is_active(); }, kWait);
    ASSERT_TRUE(form->is_active());
  }

  BrowserControl<engine::Browser>& control(int pane) { return pane == 1 ? form->WebBrowser1 : form->WebBrowser2; }
  FindBar* bar(int pane) { return find_bar_over(control(pane).widget()); }

  // Real key presses, through the X server; keys apart by spaces ("h o l a").
  void press(const std::string& keys) {
    std::vector<std::string> args{"key", "--delay", "60"};
    std::istringstream each(keys);
    for (std::string key; each >> key;) args.push_back(key);
    xdotool(args);
  }

  // The word's letters as keys.
  static std::string letters(const std::string& word) {
    std::string keys;
    for (char c : word) keys += std::string(1, c) + " ";
    return keys;
  }

  // "Buscar en la página…" chosen in the menu of the pane's page.
  FindBar* choose_find(int pane) {
    if (!choose_in_page_menu(control(pane), kEntry)) return nullptr;
    run_main_loop_until([&] { return bar(pane) != nullptr; }, kWait);
    EXPECT_TRUE(bar(pane)) << "no find bar over pane " << pane;
    return bar(pane);
  }

  bool focus_reaches(Gtk::Widget& control) {
    run_main_loop_until([&] { return has_focus_within(control); }, kWait);
    return has_focus_within(control);
  }

  // Waits until the bar's count says this.
  static bool counts(FindBar& bar, const std::string& text) {
    run_main_loop_until([&] { return bar.Count.get_text().raw() == text; }, kWait);
    return bar.Count.get_text().raw() == text;
  }

  // Where the page draws the element of that id, in the view's pixels.
  Box box_of(int pane, const std::string& id) {
    auto text =
        script(*control(pane),
               "(() => { const r = document.getElementById('" + id +
                   "').getBoundingClientRect(); return [r.x, r.y, r.width, r.height].map(Math.round).join(' '); "
                   "})()",
               kWait);
    Box box{};
    std::istringstream(text) >> box.x >> box.y >> box.width >> box.height;
    return box;
  }

  std::string window_;
};

// The role a reader hears for a named group of GTK's own, which changed
// between its releases.
std::string group_role() {
  Gtk::Window probes;
  Gtk::Box group;
  set_accessible_role(group, GTK_ACCESSIBLE_ROLE_GROUP);
  set_accessible_name(group, "Grupo de prueba");
  probes.set_child(group);
  probes.present();
  run_main_loop_until([&] { return probes.get_mapped(); });
  for (const auto& node : accessible_tree())
    if (node.name == "Grupo de prueba") return node.role;
  ADD_FAILURE() << "a named group is not read";
  return "";
}

// A status that says the text: by its name (GTK 4.8) or by the text inside
// it (GTK 4.18 names a status by nothing).
bool status_says(const std::vector<AccessibleNode>& tree, const std::string& text) {
  for (size_t i = 0; i < tree.size(); ++i) {
    if (tree[i].role != role("STATUS_BAR")) continue;
    if (tree[i].name == text) return true;
    for (size_t j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j)
      if (tree[j].name == text) return true;
  }
  return false;
}

std::string count_of(FindBar& bar) { return bar.Count.get_text().raw(); }

TEST_F(FindInPageTest, ThePagesMenuOpensTheFindWhichCountsAsTheUserTypesAndGoesRoundTheMatches) {
  auto* find = choose_find(1);
  ASSERT_TRUE(find);
  ASSERT_TRUE(focus_reaches(find->Text)) << "the bar's text did not take the keyboard";
  EXPECT_EQ(count_of(*find), "");
  press(letters("palabra"));
  ASSERT_TRUE(counts(*find, "1 de 3")) << count_of(*find);
  EXPECT_EQ(find->Text.get_text(), "palabra");

  // A reader finds the bar by its name, its box and the count it says.
  auto tree = accessible_tree();
  auto heard = [&](const std::string& role_name, const std::string& name) {
    for (const auto& node : tree)
      if (node.role == role_name && node.name == name) return true;
    return false;
  };
  EXPECT_TRUE(heard(group_role(), "Buscar en la página del panel 1"));
  EXPECT_TRUE(heard(role("TEXT"), "Buscar"));
  EXPECT_TRUE(status_says(tree, "1 de 3"));
  for (const char* button : {"Anterior", "Siguiente", "Cerrar"}) EXPECT_TRUE(heard(role("PUSH_BUTTON"), button));

  // Forward round the three and back to the first, then back to the last.
  for (const char* then : {"2 de 3", "3 de 3", "1 de 3"}) {
    click_with_pointer(find->Next);
    EXPECT_TRUE(counts(*find, then)) << count_of(*find);
  }
  click_with_pointer(find->Previous);
  EXPECT_TRUE(counts(*find, "3 de 3")) << count_of(*find);
  click_with_pointer(find->Previous);
  EXPECT_TRUE(counts(*find, "2 de 3")) << count_of(*find);
  // Enter in the text goes to the next one.
  click_with_pointer(find->Text);
  ASSERT_TRUE(focus_reaches(find->Text));
  press("Return");
  EXPECT_TRUE(counts(*find, "3 de 3")) << count_of(*find);
  press("Return");
  EXPECT_TRUE(counts(*find, "1 de 3")) << count_of(*find);

  // Another word, not in the page.
  press("ctrl+a " + letters("ausente"));
  EXPECT_TRUE(counts(*find, "Sin coincidencias")) << count_of(*find);
  tree = accessible_tree();
  EXPECT_TRUE(status_says(tree, "Sin coincidencias"));

  // Tab goes through every button; the count takes no keys.
  for (auto* next : std::initializer_list<Gtk::Widget*>{&find->Previous, &find->Next, &find->Close}) {
    press("Tab");
    EXPECT_TRUE(focus_reaches(*next)) << "Tab did not reach " << next->get_name();
  }
  // "Cerrar" by the keyboard: the bar goes and the page has the keyboard again.
  press("Return");
  run_main_loop_until([&] { return !bar(1); }, kWait);
  EXPECT_FALSE(bar(1)) << "Cerrar left the bar";
  EXPECT_TRUE(focus_reaches(form->WebBrowser1->widget())) << "the keyboard did not go back to the page";
}

// The colour that covers most of a box of the page, and how much of it: a
// word's ink takes a fraction of its box, a highlight under it nearly all.
struct Cover {
  std::uint32_t colour = 0;
  double share = 0;
};
Cover cover(const Rendering& drawn, const Box& box) {
  std::map<std::uint32_t, int> seen;
  for (int y = box.y; y < box.y + box.height && y < drawn.height(); ++y)
    for (int x = box.x; x < box.x + box.width && x < drawn.width(); ++x) ++seen[drawn.at(x, y)];
  Cover most;
  for (auto [colour, count] : seen)
    if (count > most.share) most = {colour, double(count)};
  most.share /= std::max(1, box.width * box.height);
  return most;
}

constexpr std::uint32_t kWhite = 0xffffff;  // the page's own

// Under a colour of the find's, not the page's.
bool marked(const Cover& c) { return c.colour != kWhite && c.share > 0.6; }
bool plain(const Cover& c) { return c.colour == kWhite && c.share > 0.6; }

std::string said(const Cover& c) {
  char text[40];
  std::snprintf(text, sizeof text, "#%06x over %.0f%%", c.colour, c.share * 100);
  return text;
}

// Waits until the page is drawn so that the test holds, or the bound.
Rendering drawn_once(Gtk::Widget& page, const std::function<bool(const Rendering&)>& enough) {
  auto drawn = std::make_unique<Rendering>(page);
  const gint64 deadline = g_get_monotonic_time() + gint64(kWait) * 1000;
  while (!enough(*drawn) && g_get_monotonic_time() < deadline) {
    wait_for_frame(page, 1000);
    drawn = std::make_unique<Rendering>(page);
  }
  return *drawn;
}

// Every match but the current one on a colour, the current one apart, and
// the highlighting gone with the bar. The match the find stood at
// stays selected, as in any browser, for the user to copy.
TEST_F(FindInPageTest, TheMatchesAreHighlightedInThePageTheCurrentOneApartUntilTheBarCloses) {
  std::vector<Box> words;
  for (const char* id : {"w1", "w2", "w3"}) words.push_back(box_of(1, id));
  const Box other = box_of(1, "c1");
  for (const auto& box : words) ASSERT_GT(box.width * box.height, 100);
  auto& page = form->WebBrowser1->widget();
  // The matches as drawn: all but the one at `current` (0-based) on one
  // colour, that one otherwise: selected (WebKitGTK 2.50) or as it was (2.54).
  auto at = [&](size_t current) {
    return [&words, current](const Rendering& drawn) {
      std::vector<Cover> covers;
      for (const auto& box : words) covers.push_back(cover(drawn, box));
      std::uint32_t rest = covers[(current + 1) % words.size()].colour;
      for (size_t i = 0; i < covers.size(); ++i)
        if (i == current ? covers[i].colour == rest : !marked(covers[i]) || covers[i].colour != rest) return false;
      return true;
    };
  };
  auto none_marked = [&](const Rendering& drawn) {
    for (const auto& box : words)
      if (!plain(cover(drawn, box))) return false;
    return true;
  };
  auto before = drawn_once(page, none_marked);
  for (const auto& box : words) ASSERT_TRUE(plain(cover(before, box))) << said(cover(before, box));

  auto* find = choose_find(1);
  ASSERT_TRUE(find);
  ASSERT_TRUE(focus_reaches(find->Text));
  press(letters("palabra"));
  ASSERT_TRUE(counts(*find, "1 de 3")) << count_of(*find);
  auto during = drawn_once(page, at(0));
  for (size_t i : {1, 2})
    EXPECT_TRUE(marked(cover(during, words[i]))) << "word " << i + 1 << ": " << said(cover(during, words[i]));
  EXPECT_TRUE(at(0)(during)) << "the first is not apart: " << said(cover(during, words[0])) << ", "
                             << said(cover(during, words[1]));
  EXPECT_TRUE(plain(cover(during, other))) << "a word that does not match: " << said(cover(during, other));

  click_with_pointer(find->Next);
  ASSERT_TRUE(counts(*find, "2 de 3")) << count_of(*find);
  auto moved = drawn_once(page, at(1));
  EXPECT_TRUE(at(1)(moved)) << "the second is not apart: " << said(cover(moved, words[0])) << ", "
                            << said(cover(moved, words[1]));

  click_with_pointer(find->Close);
  run_main_loop_until([&] { return !bar(1); }, kWait);
  ASSERT_FALSE(bar(1));
  auto unmarked = [&](const Rendering& drawn) {
    return plain(cover(drawn, words[0])) && plain(cover(drawn, words[2]));
  };
  auto after = drawn_once(page, unmarked);
  for (size_t i : {0, 2})
    EXPECT_TRUE(plain(cover(after, words[i]))) << "word " << i + 1 << ": " << said(cover(after, words[i]));
  EXPECT_EQ(script(*form->WebBrowser1, "getSelection().toString()", kWait), "Palabra");
  EXPECT_TRUE(focus_reaches(page)) << "the keyboard did not go back to the page";
}

TEST_F(FindInPageTest, ANewPageInThePaneClosesItsFind) {
  auto* find = choose_find(1);
  ASSERT_TRUE(find);
  ASSERT_TRUE(focus_reaches(find->Text));
  press(letters("palabra"));
  ASSERT_TRUE(counts(*find, "1 de 3")) << count_of(*find);
  ASSERT_TRUE(ir(pane(1), server.url("/otra.html"), "Otra"));
  run_main_loop_until([&] { return !bar(1); }, kWait);
  EXPECT_FALSE(bar(1)) << "the find stayed over another page";
  // Chosen again, it starts afresh on the new page.
  find = choose_find(1);
  ASSERT_TRUE(find);
  EXPECT_EQ(find->Text.get_text(), "");
  EXPECT_EQ(count_of(*find), "");
}

// Pane 2's find, open side by side with pane 1, while the user types into
// pane 1's address box: every key goes into the box, none into the find,
// as pane 2's matches come and go.
TEST_F(FindInPageTest, PaneTwosFindTakesNoneOfTheKeysTypedInPaneOne) {
  form->menu("MENU_DOS")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  auto* find = choose_find(2);
  ASSERT_TRUE(find);
  ASSERT_TRUE(focus_reaches(find->Text));
  press(letters("palabra"));
  ASSERT_TRUE(counts(*find, "1 de 3")) << count_of(*find);
  click_with_pointer(find->Next);
  ASSERT_TRUE(counts(*find, "2 de 3")) << count_of(*find);

  form->Text1.set_text("");
  click_with_pointer(form->Text1);
  ASSERT_TRUE(focus_reaches(form->Text1));
  press(letters("hola"));
  run_main_loop_until([&] { return form->Text1.get_text() == "hola"; }, kWait);
  EXPECT_EQ(form->Text1.get_text(), "hola");
  EXPECT_EQ(find->Text.get_text(), "palabra") << "pane 1's keys reached pane 2's find";
  EXPECT_EQ(count_of(*find), "2 de 3");
  EXPECT_TRUE(has_focus_within(form->Text1));
  // Pane 1's menu finds in pane 1, with a bar of its own.
  auto* first = choose_find(1);
  ASSERT_TRUE(first);
  EXPECT_NE(first, find);
  EXPECT_EQ(bar(2), find) << "pane 2's find went";
}

}  // namespace
