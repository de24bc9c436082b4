// The main window on the real engine, driven by real key presses: Tab and
// Shift+Tab carry the focus out of a page to the window's next control and
// from the controls into the pages, in both panes and both layouts, and pass
// by a page's question that pane 1 covers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/message_panel.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

class KeyboardTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/campos.html",
                "<title>Campos</title><p><a id=enlace href='#abajo'>Enlace</a></p><p><input id=campo></p>");
    ASSERT_NO_FATAL_FAILURE(open("/campos.html", "Campos"));
    auto found = xdotool({"search", "--sync", "--pid", std::to_string(getpid()), "--name", "^Norvex Explorer$"});
    window_ = found.substr(0, found.find('\n'));
    // The pointer on the window gives it the keys, as a desktop would.
    xdotool({"mousemove", "--window", window_, "300", "300"});
    run_main_loop_until([&] { return form->is_active(); }, kWait);
    ASSERT_TRUE(form->is_active());
    ASSERT_FALSE(window_.empty()) << "the main window cannot be found";
  }

  // A real click at a point of the client area, in pixels.
  void click_at(int x, int y) {
    double left, top, margin_left, margin_top;
    ASSERT_TRUE(form->client().translate_coordinates(*form, x, y, left, top));
    // The window's surface begins with the margin its frame's shadow takes.
    form->get_surface_transform(margin_left, margin_top);
    xdotool({"mousemove", "--window", window_, std::to_string(int(left + margin_left)),
             std::to_string(int(top + margin_top)), "click", "1"});
  }

  // Real key presses, through the X server; keys apart by spaces ("h o l a").
  void press(const std::string& keys) {
    std::vector<std::string> args{"key", "--delay", "100"};
    std::istringstream each(keys);
    for (std::string key; each >> key;) args.push_back(key);
    xdotool(args);
  }

  // The element that has the focus inside a pane's page ("enlace", "campo"),
  // or "" when the page itself has it.
  static std::string focused_in(engine::Browser& browser) {
    return script(browser, "document.activeElement ? document.activeElement.id : ''", kWait);
  }

  // Waits until the window's focus is on this control or inside it (a text
  // box holds its text as a part of its own).
  bool focus_reaches(Gtk::Widget& control) {
    auto on = [&] {
      auto* focus = form->get_focus();
      return focus && (focus == &control || focus->is_ancestor(control));
    };
    run_main_loop_until(on, kWait);
    return on();
  }

  bool page_focused(engine::Browser& browser, const std::string& element) {
    run_main_loop_until([&] { return form->get_focus() == &browser.widget() && focused_in(browser) == element; },
                        kWait);
    return form->get_focus() == &browser.widget() && focused_in(browser) == element;
  }

  // Where the focus is, for a failure's message.
  std::string focus_now() {
    auto* focus = form->get_focus();
    std::string where = focus ? G_OBJECT_TYPE_NAME(focus->gobj()) + std::string(" ") + focus->get_name().raw() : "none";
    return where + "; page 1: '" + focused_in(*form->WebBrowser1) + "', page 2: '" + focused_in(*form->WebBrowser2) +
           "'";
  }

  std::string window_;
};

// A click into a pane's page, then Tab through its link and field and out
// to the next control, and Shift+Tab back into the page and to its field.
struct PageCase {
  const char* name;
  const char* layout;  // a menu entry, or nullptr for the layout at start
  int x, y;            // where the page is clicked, in client pixels
  int pane;
};

// clang-format off
const PageCase kPages[] = {
    {"page 1 at start", nullptr, 700, 400, 1},
    {"page 1 in Normal", "MENU_NORMAL", 700, 400, 1},
    {"page 1 side by side", "MENU_DOS", 240, 400, 1},
    {"page 2 side by side", "MENU_DOS", 760, 400, 2},
};
// clang-format on

TEST_F(KeyboardTest, TabLeavesAPageForTheNextControlAndShiftTabComesBackIn) {
  for (const auto& c : kPages) {
    SCOPED_TRACE(c.name);
    if (c.layout) form->menu(c.layout)->activate();
    // The click lands where the layout has put the page.
    ASSERT_TRUE(wait_for_frame(*form));
    auto& browser = c.pane == 1 ? *form->WebBrowser1 : *form->WebBrowser2;
    // The address box of the same pane follows its page in the tab order.
    auto& after = c.pane == 1 ? form->Text1 : form->Text2;
    click_at(c.x, c.y);
    ASSERT_TRUE(page_focused(browser, "")) << focus_now();
    press("Tab");
    EXPECT_TRUE(page_focused(browser, "enlace")) << focus_now();
    press("Tab");
    EXPECT_TRUE(page_focused(browser, "campo")) << focus_now();
    press("Tab");
    EXPECT_TRUE(focus_reaches(after)) << "the focus stayed in the page: " << focus_now();
    press("shift+Tab");
    EXPECT_TRUE(page_focused(browser, "")) << focus_now();
    press("shift+Tab");
    EXPECT_TRUE(page_focused(browser, "campo")) << focus_now();
  }
}

// From the controls into the pages: Tab after pane 1's "Ir" enters pane 2's
// page where it is in sight, goes through it and leaves it for Text2, which
// then takes what is typed; Shift+Tab goes back the same way. Where pane 1
// covers pane 2, Tab passes its page by, so that a page the user cannot see
// takes no keys, and goes from "Ir" straight to Text2 under pane 1.
TEST_F(KeyboardTest, TabWalksFromTheControlsThroughPageTwoInSightToText2AndBack) {
  for (auto [layout, in_sight] : {std::pair{"MENU_NORMAL", false}, std::pair{"MENU_DOS", true}}) {
    SCOPED_TRACE(layout);
    form->menu(layout)->activate();
    ASSERT_TRUE(wait_for_frame(*form));
    // Each round starts with no element of either page focused.
    for (auto* browser : {form->WebBrowser1.get(), form->WebBrowser2.get()})
      script(*browser, "document.activeElement.blur(); window.keys = 0; addEventListener('keydown', () => ++keys)",
             kWait);
    form->Text1.grab_focus();
    ASSERT_TRUE(focus_reaches(form->Text1)) << focus_now();
    press("Tab");
    EXPECT_TRUE(focus_reaches(form->Command1)) << focus_now();
    if (in_sight) {
      press("Tab");
      EXPECT_TRUE(page_focused(*form->WebBrowser2, "")) << focus_now();
      press("Tab");
      EXPECT_TRUE(page_focused(*form->WebBrowser2, "enlace")) << focus_now();
      press("Tab");
      EXPECT_TRUE(page_focused(*form->WebBrowser2, "campo")) << focus_now();
    }
    press("Tab");
    ASSERT_TRUE(focus_reaches(form->Text2)) << focus_now();
    press("h o l a");
    run_main_loop_until([&] { return form->Text2.get_text() == "hola"; }, kWait);
    EXPECT_EQ(form->Text2.get_text(), "hola");
    if (!in_sight) {
      EXPECT_EQ(script(*form->WebBrowser2, "String(keys)", kWait), "0") << "the covered page took keys";
    }
    if (in_sight) {
      press("shift+Tab");
      EXPECT_TRUE(page_focused(*form->WebBrowser2, "")) << focus_now();
      press("shift+Tab");
      EXPECT_TRUE(page_focused(*form->WebBrowser2, "campo")) << focus_now();
      press("shift+Tab");
      EXPECT_TRUE(page_focused(*form->WebBrowser2, "enlace")) << focus_now();
    }
    press("shift+Tab");
    EXPECT_TRUE(focus_reaches(form->Command1)) << "Shift+Tab stayed in the page: " << focus_now();
    press("shift+Tab");
    EXPECT_TRUE(focus_reaches(form->Text1)) << focus_now();
    press("shift+Tab");
    EXPECT_TRUE(page_focused(*form->WebBrowser1, "")) << focus_now();
    press("shift+Tab");
    EXPECT_TRUE(page_focused(*form->WebBrowser1, "campo")) << "Shift+Tab enters page 1 at its end: " << focus_now();
  }
}

// Pane 2's page asks with a prompt while pane 1 covers it: Tab after pane 1's
// "Ir" passes the prompt by for Text2, which takes what is typed. Once
// "Dividir en dos" shows pane 2, the prompt leaves the keyboard where it was
// until Tab reaches it, and then takes the typing and answers the page.
TEST_F(KeyboardTest, TabPassesByACoveredPanesPromptUntilDividirEnDosShowsIt) {
  server.page("/pide.html",
              "<title>Pide</title><script>addEventListener('load', () => setTimeout(() => "
              "location.href = '/campos.html?' + prompt('Continuar'), 0));</script>");
  form->menu("MENU_NORMAL")->activate();
  form->Text1.grab_focus();
  form->WebBrowser2->Navigate2(server.url("/pide.html"));
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  auto* prompt = shown_message_panel();
  ASSERT_NE(prompt, nullptr) << "pane 2's page asked nothing";
  ASSERT_EQ(prompt->get_parent(), &form->WebBrowser2.widget());
  ASSERT_TRUE(focus_reaches(form->Text1)) << focus_now();
  press("Tab");
  EXPECT_TRUE(focus_reaches(form->Command1)) << focus_now();
  press("Tab");
  EXPECT_TRUE(focus_reaches(form->Text2)) << "Tab went into the covered pane's prompt: " << focus_now();
  press("h o l a");
  run_main_loop_until([&] { return form->Text2.get_text() == "hola"; }, kWait);
  EXPECT_EQ(form->Text2.get_text(), "hola");
  EXPECT_EQ(prompt->Text.get_text(), "") << "the typing reached the covered pane's prompt";

  form->Text1.grab_focus();
  form->menu("MENU_DOS")->activate();
  ASSERT_TRUE(wait_for_frame(*prompt));
  EXPECT_TRUE(focus_reaches(form->Text1)) << "the prompt took the keyboard as it came into sight: " << focus_now();
  press("Tab");
  EXPECT_TRUE(focus_reaches(form->Command1)) << focus_now();
  press("Tab");
  ASSERT_TRUE(focus_reaches(prompt->Text)) << "Tab passed the prompt in sight by: " << focus_now();
  ASSERT_TRUE(wait_until_ready(*prompt));
  press("a d i o s Return");
  run_main_loop_until(
      [&] {
        return form->WebBrowser2->LocationURL().raw() == server.url("/campos.html?adios") &&
               !loading(*form->WebBrowser2);
      },
      kWait);
  EXPECT_EQ(form->WebBrowser2->LocationURL().raw(), server.url("/campos.html?adios"));
}

}  // namespace
