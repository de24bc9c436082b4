// Long use of the main window against the test double of the engine: many
// "Ir", dialogs opened and closed, layouts switched. The process must not
// grow, the window must end up in the right state, and nothing may be logged
// (any GLib or GTK warning fails the test).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>

#include "app/form1.h"
#include "app/layouts.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "dialogs/form7.h"
#include "history/form4.h"
#include "history/module1.h"
#include "tests/fake_browser.h"
#include "tests/gtk_test_support.h"

namespace {

struct Memory {
  long rss_kb = 0;
  // Memory of the process's own making (heap, stacks, the toolkit's
  // buffers): what a leak grows. Unlike the proportional share of the
  // libraries' pages, it does not move with what other processes of the
  // machine map at the time.
  long anonymous_kb = 0;
};

// The process's memory now, with what the allocator holds but does not use
// handed back first, so that only memory in use is counted.
Memory memory_now() {
  run_main_loop_for(200);
  malloc_trim(0);
  Memory memory;
  std::ifstream rollup("/proc/self/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    std::sscanf(line.c_str(), "Rss: %ld kB", &memory.rss_kb);
    std::sscanf(line.c_str(), "Anonymous: %ld kB", &memory.anonymous_kb);
  }
  return memory;
}

// Growth allowed beyond what the program must keep: the allocator's and the
// toolkit's own ups and downs between two measurements.
constexpr long kNoiseKb = 3 * 1024;

void expect_no_growth(const char* what, const Memory& before, const Memory& after, long kept_kb = 0) {
  std::cout << "[ memoria  ] " << what << ": RSS " << before.rss_kb << " -> " << after.rss_kb << " kB, anonymous "
            << before.anonymous_kb << " -> " << after.anonymous_kb << " kB (" << kept_kb << " kB kept by design)\n";
#ifdef NORVEX_ASAN
  // The sanitizer keeps freed memory in quarantine; LeakSanitizer checks for leaks instead.
  std::cout << "[ memoria  ] not compared under AddressSanitizer\n";
#else
  EXPECT_LE(after.anonymous_kb - before.anonymous_kb, kept_kb + kNoiseKb) << what << ": the process grew";
#endif
}

class LongUseTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>(fakes.factory(), "http://127.0.0.1/");
    form->present();
    run_main_loop_until([&] { return form->get_mapped() && form->client().get_width() > 0; });
  }
  void TearDown() override {
    form.reset();
    run_main_loop_for(50);
  }

  FakeBrowsers fakes;
  std::unique_ptr<Form1> form;
};

TEST_F(LongUseTest, TenThousandIrWithTheHistoryOpen) {
  form->menu("MENU_DOS")->activate();
  form->menu("MENU_VER")->activate();
  auto* dialog = form->history_dialog();
  ASSERT_NE(dialog, nullptr);
  run_main_loop_until([&] { return dialog->get_mapped(); });

  std::string expected;
  auto ir = [&](int n) {
    bool first = n % 2 == 0;
    auto& box = first ? form->Text1 : form->Text2;
    auto& button = first ? form->Command1 : form->Command2;
    auto* browser = fakes.made[first ? 0 : 1];
    auto address = "127.0.0.1/pagina-" + std::to_string(n) + ".html";
    box.set_text(address);
    click(button);
    // The engine reaches the page, and the box shows where it landed.
    browser->complete("http://" + address);
    expected += "  " + address + "  ";
    // The test double's own record of calls is not the program's memory.
    fakes.log.clear();
    browser->navigated.clear();
    if (n % 100 == 0) run_main_loop_for(1);
  };

  int n = 0;
  for (; n < 1000; ++n) ir(n);
  auto before = memory_now();
  auto kept_before = Module1::TextoHistorial.str().capacity();
  for (; n < 11000; ++n) ir(n);
  auto after = memory_now();
  long kept_kb = long(Module1::TextoHistorial.str().capacity() - kept_before) / 1024;
  expect_no_growth("10 000 Ir", before, after, kept_kb);

  EXPECT_EQ(Module1::TextoHistorial.str(), expected);
  ASSERT_EQ(form->history_dialog(), dialog);
  EXPECT_FALSE(dialog->Label1.shown_text().empty());
  EXPECT_TRUE(expected.starts_with(dialog->Label1.shown_text())) << "the dialog shows another text";
  EXPECT_LT(dialog->Label1.shown_text().size(), expected.size()) << "the dialog laid out text it cannot show";
  EXPECT_EQ(form->Text1.get_text().raw(), "http://127.0.0.1/pagina-10998.html");
  EXPECT_EQ(form->Text2.get_text().raw(), "http://127.0.0.1/pagina-10999.html");
  // After nothing but "Ir": back is enabled and forward is not, in both panes.
  for (auto* button : {&form->Command3, &form->Command7}) EXPECT_TRUE(button->get_sensitive());
  for (auto* button : {&form->Command4, &form->Command8}) EXPECT_FALSE(button->get_sensitive());
  for (auto* button : std::initializer_list<Gtk::Widget*>{&form->Command1, &form->Command2, &form->Command5,
                                                          &form->Command6, &form->Command9, &form->Command10})
    EXPECT_TRUE(button->get_sensitive());
}

// Opens a dialog from its menu, waits until it is on screen, closes it as its
// close box does and waits until its window is gone; false if it did not come
// or go.
template <class Dialog>
bool open_and_close(Form1& form, const char* command, Dialog* (Form1::*accessor)() const) {
  auto windows = Gtk::Window::list_toplevels().size();
  form.menu(command)->activate();
  Dialog* dialog = (form.*accessor)();
  if (!dialog) return false;
  run_main_loop_until([&] { return dialog->get_mapped(); });
  if (!dialog->get_mapped()) return false;
  dialog->close();
  auto gone = [&] { return (form.*accessor)() == nullptr && Gtk::Window::list_toplevels().size() == windows; };
  run_main_loop_until(gone);
  return gone();
}

TEST_F(LongUseTest, AThousandOpenAndCloseCyclesOfEveryDialog) {
  auto backdrop = form->client().background();
  auto cycle = [&](int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(open_and_close(*form, "MENU_VER", &Form1::history_dialog)) << "cycle " << i;
      ASSERT_TRUE(open_and_close(*form, "MENU_IMAGEN", &Form1::picture_dialog)) << "cycle " << i;
      ASSERT_TRUE(open_and_close(*form, "MENU_COLOR", &Form1::colour_dialog)) << "cycle " << i;
      ASSERT_TRUE(open_and_close(*form, "MENU_TITULO", &Form1::title_dialog)) << "cycle " << i;
      ASSERT_TRUE(open_and_close(*form, "MENU_ACERCA", &Form1::about_dialog)) << "cycle " << i;
      ASSERT_TRUE(open_and_close(*form, "MENU_CREADO", &Form1::credits_dialog)) << "cycle " << i;
    }
  };
  ASSERT_NO_FATAL_FAILURE(cycle(50));
  auto before = memory_now();
  ASSERT_NO_FATAL_FAILURE(cycle(1000));
  auto after = memory_now();
  expect_no_growth("1 000 cycles of every dialog", before, after);

  // Closing by the close box changes nothing in the main window.
  EXPECT_EQ(form->client().background(), backdrop);
  EXPECT_TRUE(form->Image4.get_visible());
  EXPECT_TRUE(form->Image7.get_visible());
  for (auto* image : {&form->Image1, &form->Image2, &form->Image3, &form->Image5, &form->Image6})
    EXPECT_FALSE(image->get_visible());
  EXPECT_EQ(Gtk::Window::list_toplevels().size(), 1u) << "a dialog outlived its closing";
}

TEST_F(LongUseTest, AThousandLayoutSwitches) {
  auto& pane1 = form->WebBrowser1->widget();
  auto& pane2 = form->WebBrowser2->widget();
  auto switch_to = [&](const char* command, const LayoutColumn& layout) {
    form->menu(command)->activate();
    run_main_loop_until([&] { return pane1.get_width() == to_pixels(layout.WebBrowser1.Width); });
    ASSERT_EQ(pane1.get_width(), to_pixels(layout.WebBrowser1.Width)) << command;
  };
  auto switches = [&](int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_NO_FATAL_FAILURE(switch_to("MENU_DOS", kDividirEnDos));
      ASSERT_NO_FATAL_FAILURE(switch_to("MENU_NORMAL", kNormal));
    }
  };
  ASSERT_NO_FATAL_FAILURE(switches(25));
  auto before = memory_now();
  ASSERT_NO_FATAL_FAILURE(switches(500));
  auto after = memory_now();
  expect_no_growth("1 000 layout switches", before, after);

  EXPECT_TRUE(form->checked("MENU_NORMAL"));
  EXPECT_FALSE(form->checked("MENU_DOS"));
  EXPECT_EQ(form->WebBrowser1.placement(), kNormal.WebBrowser1);
  EXPECT_EQ(form->WebBrowser2.placement(), kNormal.WebBrowser2);
  EXPECT_EQ(pane2.get_width(), to_pixels(kNormal.WebBrowser2.Width));
  // Nothing but the layout changed: no page was loaded again.
  EXPECT_EQ(fakes.made[0]->navigated, std::vector<std::string>{"http://127.0.0.1/"});
  EXPECT_EQ(fakes.made[1]->navigated, std::vector<std::string>{"http://127.0.0.1/"});
}

}  // namespace
