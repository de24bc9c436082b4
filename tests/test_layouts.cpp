/*
 * Drives the main form through its two layout commands, MENU_NORMAL and MENU_DOS, and checks where
 * the controls land, what a switch leaves alone and which pane is in sight. The two tables hold
 * the expected rectangles in twips; the fixture turns them into pixels and compares them with the
 * widgets' allocations. Allocations follow a command with the next frame, so the tests wait for a
 * frame before they measure, pick or count draws. The tests that pick a widget at a point switch
 * to the split layout first.
 */
#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>

#include <array>
#include <memory>

#include "app/form1.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

struct Position {
  const char* control;
  double left, top, width, height;  // twips
};

// Where every control that a layout moves stands after the command.
// clang-format off
const Position kNormal[] = {
    {"WebBrowser1", 360, 1440, 14655, 9015}, {"Text1", 360, 720, 3495, 285},
    {"Command1", 3840, 720, 375, 255},       {"WebBrowser2", 360, 1440, 14655, 9015},
    {"Text2", 360, 720, 3495, 285},          {"Command2", 3840, 720, 375, 255},
    {"Command7", 360, 120, 735, 495},        {"Command8", 1200, 120, 735, 495},
    {"Command9", 2040, 120, 735, 495},       {"Command10", 2880, 120, 735, 495},
    {"Command3", 360, 120, 735, 495},        {"Command6", 2880, 120, 735, 495},
};
// clang-format on
// clang-format off
const Position kDividirEnDos[] = {
    {"WebBrowser1", 360, 1440, 7215, 9015},  {"Text1", 360, 840, 3495, 285},
    {"Command1", 1920, 1200, 375, 255},      {"WebBrowser2", 7800, 1440, 7215, 9015},
    {"Text2", 11520, 840, 3495, 285},        {"Command2", 13080, 1200, 375, 255},
    {"Command7", 11760, 120, 735, 495},      {"Command8", 12600, 120, 735, 495},
    {"Command9", 13440, 120, 735, 495},      {"Command10", 14280, 120, 735, 495},
    {"Command3", 360, 120, 735, 495},        {"Command6", 2880, 120, 735, 495},
};
// clang-format on

class LayoutTest : public FormOnFakesTest {
 protected:
  Gtk::Widget& control(const std::string& name) { return child_named(form->client(), name); }
  // Taking the array by reference lets N be its real length, so a table can grow without a
  // separate count.
  template <size_t N>
  void expect_positions(const Position (&table)[N]) {
    // A failed ASSERT leaves this helper, not the calling test, which goes on to its next check.
    ASSERT_TRUE(wait_for_frame(*form));
    for (const auto& p : table) {
      SCOPED_TRACE(p.control);
      auto a = control(p.control).get_allocation();
      // At 15 twips a pixel, WebBrowser2's left edge of 7800 must come out as x = 520.
      EXPECT_EQ(a.get_x(), to_pixels(p.left));
      EXPECT_EQ(a.get_y(), to_pixels(p.top));
      EXPECT_EQ(a.get_width(), to_pixels(p.width));
      EXPECT_EQ(a.get_height(), to_pixels(p.height));
    }
  }
};

TEST_F(LayoutTest, EachCommandSetsItsPositionsAndMovesTheCheckMark) {
  form->menu("MENU_DOS")->activate();
  expect_positions(kDividirEnDos);
  EXPECT_FALSE(form->checked("MENU_NORMAL"));
  EXPECT_TRUE(form->checked("MENU_DOS"));
  // The panes' own properties are in twips, so they are compared with the table's figures
  // directly.
  EXPECT_EQ(form->WebBrowser2.Left(), 7800);
  EXPECT_EQ(form->WebBrowser1.Width(), 7215);

  form->menu("MENU_NORMAL")->activate();
  expect_positions(kNormal);
  EXPECT_TRUE(form->checked("MENU_NORMAL"));
  EXPECT_FALSE(form->checked("MENU_DOS"));

  // The layout in force runs again: the check mark stays where it is.
  form->menu("MENU_NORMAL")->activate();
  expect_positions(kNormal);
  EXPECT_TRUE(form->checked("MENU_NORMAL"));
}

TEST_F(LayoutTest, TheFirstNormalMovesBothAddressRowsUp) {
  // 56 pixels are 840 twips, the row's height in the split table; kNormal has 720 twips, which is
  // 48 pixels.
  EXPECT_EQ(control("Text1").get_allocation().get_y(), 56);
  form->menu("MENU_NORMAL")->activate();
  expect_positions(kNormal);
}

TEST_F(LayoutTest, SwitchesKeepTextsButtonStatesAndPagesAndHideNothing) {
  form->Text1.set_text("uno");
  form->Text2.set_text("dos");
  click(form->Command2);
  click(form->Command7);
  // The clicks above reach the engine themselves, so the log is emptied to leave only what the
  // switches cause.
  fakes.log.clear();
  for (int i = 0; i < 3; ++i) {
    form->menu("MENU_DOS")->activate();
    form->menu("MENU_NORMAL")->activate();
  }
  form->menu("MENU_DOS")->activate();
  EXPECT_EQ(form->Text1.get_text(), "uno");
  EXPECT_EQ(form->Text2.get_text(), "dos");
  EXPECT_FALSE(form->Command7.get_sensitive());
  EXPECT_TRUE(form->Command8.get_sensitive());
  EXPECT_FALSE(form->Command3.get_sensitive());
  EXPECT_TRUE(fakes.log.empty()) << "a layout switch reached the engine";
  for (auto* w = form->client().get_first_child(); w; w = w->get_next_sibling()) {
    // Images are left out because some of them are hidden whatever the layout.
    if (!w->get_name().raw().starts_with("Image")) {
      EXPECT_TRUE(w->get_visible()) << w->get_name();
    }
  }
}

TEST_F(LayoutTest, SplitPanesShowBothPagesAndLeaveTheBannerUncovered) {
  form->menu("MENU_DOS")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  // pick() gives the deepest widget at the point, perhaps one inside a pane, so the walk goes up
  // to the client's direct child, which carries the name.
  auto picked = [&](double x, double y) {
    auto* w = form->client().pick(x, y);
    while (w && w->get_parent() != &form->client()) w = w->get_parent();
    return w ? w->get_name().raw() : std::string("(none)");
  };
  // In pixels pane 1 spans x from 24 to 505 and pane 2 from 520 to 1001, both from y = 96 down.
  // The third point lies above both.
  EXPECT_EQ(picked(200, 400), "WebBrowser1");
  EXPECT_EQ(picked(800, 400), "WebBrowser2");
  EXPECT_EQ(picked(500, 40), "Image7");
}

TEST_F(LayoutTest, SplitPanesLeaveEveryBannerUncoveredToBothEnds) {
  form->menu("MENU_DOS")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  ImageControl* banners[] = {&form->Image5, &form->Image6, &form->Image7};
  for (auto* banner : banners) {
    // One banner is shown at a time, so that another one cannot cover the points tried.
    for (auto* other : banners) other->set_visible(other == banner);
    ASSERT_TRUE(wait_for_frame(*form));
    auto name = banner->get_name().raw();
    SCOPED_TRACE(name);
    auto a = banner->get_allocation();
    // Without a width the points below would not lie on the banner at all.
    ASSERT_GT(a.get_width(), 0);
    // Its corners, and both ends at the height of the address rows.
    const int row = control("Text1").get_allocation().get_y() + 2;
    for (auto [x, y] : {std::pair{a.get_x(), a.get_y()},
                        {a.get_x(), a.get_y() + a.get_height() - 1},
                        {a.get_x() + a.get_width() - 1, a.get_y()},
                        {a.get_x() + a.get_width() - 1, a.get_y() + a.get_height() - 1},
                        {a.get_x(), row},
                        {a.get_x() + a.get_width() - 1, row}}) {
      // Half a pixel in from the corner is the pixel's centre, which keeps the point off the edge
      // shared with a neighbour.
      auto* w = form->client().pick(x + 0.5, y + 0.5);
      while (w && w->get_parent() != &form->client()) w = w->get_parent();
      EXPECT_EQ(w ? w->get_name().raw() : "(none)", name) << "at " << x << "," << y;
    }
  }
}

// A page wholly under the other pane's is not drawn: no one would see it, and
// drawing it again whenever a page changes costs the window its idle time.
TEST_F(LayoutTest, OnlyThePagesInSightAreDrawn) {
  struct Case {
    const char* command;
    bool pane2_drawn;
  };
  // Shared with the draw functions, which stay on the widgets after this test's locals are gone.
  auto draws = std::make_shared<std::array<int, 2>>();
  // In kNormal both panes have the same rectangle. Going split, normal, split checks that pane 2
  // stops being drawn and that it starts again.
  for (const auto& c : {Case{"MENU_DOS", true}, Case{"MENU_NORMAL", false}, Case{"MENU_DOS", true}}) {
    form->menu(c.command)->activate();
    ASSERT_TRUE(wait_for_frame(*form));
    *draws = {0, 0};
    // Setting a draw function also queues a draw, so a pane in sight is drawn after the counters
    // were set to zero.
    for (int pane : {0, 1})
      dynamic_cast<Gtk::DrawingArea&>(fakes.made[pane]->widget())
          .set_draw_func([draws, pane](const Cairo::RefPtr<Cairo::Context>&, int, int) { ++(*draws)[pane]; });
    run_main_loop_until([&] { return (*draws)[0] > 0; });
    // Pane 2, were it drawn, would be in the same frame as pane 1: that frame is over once the next one is.
    ASSERT_TRUE(wait_for_frame(*form));
    EXPECT_GT((*draws)[0], 0) << c.command;
    EXPECT_EQ((*draws)[1] > 0, c.pane2_drawn) << c.command;
  }
}

}  // namespace
