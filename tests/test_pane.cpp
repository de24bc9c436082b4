#include <gtest/gtest.h>

#include "app/form1.h"
#include "history/module1.h"
#include "tests/fake_browser.h"
#include "tests/gtk_test_support.h"

namespace {

struct EnableCase {
  BackForward before;
  PaneClick click;
  BackForward after;
};

// Every state of the back and forward buttons under every click that can reach it.
// clang-format off
const EnableCase kEnableRule[] = {
    {{false, false}, PaneClick::Ir, {true, false}},      {{true, false}, PaneClick::Ir, {true, false}},
    {{false, true}, PaneClick::Ir, {true, true}},        {{true, true}, PaneClick::Ir, {true, true}},
    {{true, false}, PaneClick::Back, {false, true}},     {{true, true}, PaneClick::Back, {false, true}},
    {{false, true}, PaneClick::Forward, {true, false}},  {{true, true}, PaneClick::Forward, {true, false}},
};
// clang-format on

TEST(EnableRule, FollowsTheStateTable) {
  for (const auto& c : kEnableRule) {
    auto after = after_click(c.click, c.before);
    EXPECT_EQ(after, c.after) << "from back=" << c.before.back << " forward=" << c.before.forward << " click "
                              << static_cast<int>(c.click);
  }
}

class PaneTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>(fakes.factory());
    fakes.log.clear();
    for (auto* fake : fakes.made) fake->navigated.clear();
  }
  FakeBrowser& browser(int pane) { return *fakes.made.at(pane - 1); }

  FakeBrowsers fakes;
  std::unique_ptr<Form1> form;
};

TEST_F(PaneTest, IrNavigatesToTheTextAsTypedAppendsItAndEnablesBack) {
  form->Text1.set_text("  example.org/a b ");
  click(form->Command1);
  EXPECT_EQ(fakes.log, (std::vector<std::string>{"WebBrowser1.Navigate2(  example.org/a b )"}));
  EXPECT_EQ(Module1::TextoHistorial.str(), "    example.org/a b   ");
  EXPECT_TRUE(form->Command3.get_sensitive());
  EXPECT_FALSE(form->Command4.get_sensitive());
  EXPECT_FALSE(form->Command7.get_sensitive());
}

TEST_F(PaneTest, HistoryKeepsBothPanesInClickOrderWithDuplicatesAndEmptyTexts) {
  form->Text1.set_text("a");
  form->Text2.set_text("b");
  click(form->Command1);
  click(form->Command2);
  click(form->Command1);
  form->Text2.set_text("");
  click(form->Command2);
  EXPECT_EQ(Module1::TextoHistorial.str(), "  a    b    a      ");
  EXPECT_EQ(browser(2).navigated, (std::vector<std::string>{"b", ""}));
  EXPECT_TRUE(form->Command7.get_sensitive());
}

TEST_F(PaneTest, AnyTextReachesTheEngineAndTheHistoryUnchanged) {
  const std::string texts[] = {"\x01\x02\t", "\u200fשלום\u200e", "no es una dirección", std::string(1 << 20, 'x'),
                               "ñ" + std::string(70000, 'y') + "€"};
  std::string expected;
  for (const auto& text : texts) {
    form->Text2.set_text(text);
    click(form->Command2);
    EXPECT_EQ(browser(2).navigated.back(), text);
    expected += "  " + text + "  ";
  }
  EXPECT_EQ(Module1::TextoHistorial.str(), expected);
}

TEST_F(PaneTest, IrInPaneTwoLeavesPaneOnesButtonsInEveryState) {
  // Pane 1's own clicks that bring its back and forward buttons to each next state.
  Gtk::Button* const to_next_state[] = {nullptr, &form->Command1, &form->Command3, &form->Command1};
  for (auto* button : to_next_state) {
    if (button) click(*button);
    const BackForward before{form->Command3.get_sensitive(), form->Command4.get_sensitive()};
    SCOPED_TRACE(testing::Message() << "back=" << before.back << " forward=" << before.forward);
    form->Text2.set_text("b");
    click(form->Command2);
    EXPECT_EQ((BackForward{form->Command3.get_sensitive(), form->Command4.get_sensitive()}), before);
    EXPECT_TRUE(form->Command1.get_sensitive());
    EXPECT_TRUE(form->Command5.get_sensitive());
    EXPECT_TRUE(form->Command6.get_sensitive());
    EXPECT_TRUE(form->Command7.get_sensitive());
  }
  EXPECT_EQ(browser(1).navigated.size(), 2u);
  EXPECT_EQ(browser(2).navigated, std::vector<std::string>(4, "b"));
}

TEST_F(PaneTest, BackAndForwardAlternateAndActOnTheirOwnPane) {
  click(form->Command1);
  click(form->Command3);
  EXPECT_FALSE(form->Command3.get_sensitive());
  EXPECT_TRUE(form->Command4.get_sensitive());
  click(form->Command4);
  EXPECT_TRUE(form->Command3.get_sensitive());
  EXPECT_FALSE(form->Command4.get_sensitive());
  click(form->Command5);
  click(form->Command6);
  click(form->Command9);
  click(form->Command10);
  EXPECT_EQ(fakes.log, (std::vector<std::string>{"WebBrowser1.Navigate2(www.google.com)", "WebBrowser1.GoBack",
                                                 "WebBrowser1.GoForward", "WebBrowser1.Refresh", "WebBrowser1.Stop",
                                                 "WebBrowser2.Refresh", "WebBrowser2.Stop"}));
  EXPECT_FALSE(form->Command7.get_sensitive());
  EXPECT_FALSE(form->Command8.get_sensitive());
}

TEST_F(PaneTest, EveryNotificationWritesTheTopLevelLocationOverWhatWasTyped) {
  form->Text2.set_text("half typed");
  browser(2).complete("http://127.0.0.1/page#frag");
  EXPECT_EQ(form->Text2.get_text(), "http://127.0.0.1/page#frag");
  EXPECT_EQ(form->Text1.get_text(), "www.google.com");
  // Links followed in a page change no button.
  EXPECT_FALSE(form->Command7.get_sensitive());
  EXPECT_FALSE(form->Command8.get_sensitive());
}

// A site's name longer than the box: its end, the name of the site itself,
// shows, where only the address's beginning used to.
TEST_F(PaneTest, TheBoxShowsTheEndOfALongHost) {
  form->present();
  run_main_loop_until([&] { return form->get_mapped(); });
  form->Command1.grab_focus();
  const std::string host = "www.banco.es.acceso-seguro-clientes-verificacion-de-cuenta-oficial.localhost";
  const std::string address = "http://" + host + ":8001/entrar?paso=1";
  browser(1).complete(address);
  ASSERT_EQ(form->Text1.get_text().raw(), address);
  ASSERT_TRUE(wait_for_frame(form->Text1));
  auto shown = shown_text(form->Text1);
  ASSERT_TRUE(shown.text);
  int host_ends = int(std::string("http://").size() + host.size());
  EXPECT_TRUE(shown.in_sight(host_ends)) << "the end of the host is out of sight";
  // The box was too narrow for it: it shows that end in place of the beginning.
  EXPECT_FALSE(shown.in_sight(0));
  // A short address shows from its beginning.
  browser(1).complete("http://127.0.0.1/corta");
  ASSERT_TRUE(wait_for_frame(form->Text1));
  EXPECT_EQ(shown.x_of(0), 0);
}

TEST_F(PaneTest, WhatTheUserIsTypingStaysUntilTheUserLeavesTheBoxOrSendsIt) {
  form->present();
  run_main_loop_until([&] { return form->get_mapped(); });
  form->Text2.grab_focus();
  form->Text2.set_text("mibanco.es");
  browser(2).complete("http://127.0.0.1/page#1");
  EXPECT_EQ(form->Text2.get_text(), "mibanco.es");
  form->Command1.grab_focus();
  browser(2).complete("http://127.0.0.1/page#2");
  EXPECT_EQ(form->Text2.get_text(), "http://127.0.0.1/page#2");

  form->Text2.grab_focus();
  form->Text2.set_text("otra.es");
  click(form->Command2);
  browser(2).complete("https://otra.es/");
  // Within a frame of the box's last write.
  run_main_loop_until([&] { return form->Text2.get_text() == "https://otra.es/"; });
  EXPECT_EQ(form->Text2.get_text(), "https://otra.es/");
}

// A page that rewrites its address without end must not keep the window busy
// writing the box; once it stops, the box shows exactly where it stopped.
TEST_F(PaneTest, AnAddressRewrittenWithoutEndIsWrittenAtMostOnceAFrameAndEndsExact) {
  int writes = 0;
  form->Text1.signal_changed().connect([&] { ++writes; });
  std::string long_address = "http://127.0.0.1/inquieta#" + std::string(256 * 1024, 'x');
  for (int i = 0; i < 2000; ++i) browser(1).complete(long_address + std::to_string(i));
  EXPECT_LE(writes, 2) << "every rewrite was laid out in the box";
  run_main_loop_until([&] { return form->Text1.get_text().raw() == long_address + "1999"; });
  EXPECT_EQ(form->Text1.get_text().raw(), long_address + "1999");
  browser(1).complete("http://127.0.0.1/quieta");
  run_main_loop_until([&] { return form->Text1.get_text() == "http://127.0.0.1/quieta"; });
  EXPECT_EQ(form->Text1.get_text(), "http://127.0.0.1/quieta");
}

TEST_F(PaneTest, ANotificationOfTheAddressAlreadyInTheBoxLeavesTheCursorWhereItWas) {
  form->Text1.set_text("http://127.0.0.1/a");
  form->Text1.set_position(7);
  browser(1).complete("http://127.0.0.1/a");
  EXPECT_EQ(form->Text1.get_text(), "http://127.0.0.1/a");
  EXPECT_EQ(form->Text1.get_position(), 7);
  browser(1).complete("http://127.0.0.1/b");
  EXPECT_EQ(form->Text1.get_text(), "http://127.0.0.1/b");
}

TEST_F(PaneTest, EnterInEitherAddressBoxLoadsPaneOneWithTheTextOfTextOne) {
  form->present();
  run_main_loop_until([&] { return form->get_mapped(); });
  form->Text1.set_text("uno.example");
  form->Text2.set_text("dos.example");
  // The default button answers Enter as a click, after its pressed look.
  form->Text2.grab_focus();
  press_enter(form->Text2);
  run_main_loop_until([&] { return browser(1).navigated.size() == 1; });
  form->Text1.grab_focus();
  press_enter(form->Text1);
  run_main_loop_until([&] { return browser(1).navigated.size() == 2; });
  EXPECT_EQ(browser(1).navigated, (std::vector<std::string>{"uno.example", "uno.example"}));
  EXPECT_TRUE(browser(2).navigated.empty());
  EXPECT_FALSE(form->Command7.get_sensitive());
}

}  // namespace
