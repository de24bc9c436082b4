#include <gtest/gtest.h>

#include "app/form1.h"
#include "app/program.h"
#include "history/form4.h"
#include "tests/fake_browser.h"
#include "tests/gtk_test_support.h"

namespace {

// The program ends at once, with every dialog, by "Salir" or by the close box.
class ProgramEnd : public testing::TestWithParam<bool> {};

TEST_P(ProgramEnd, EndsWithStatusZeroAndTakesTheDialogsAlong) {
  bool by_close_box = GetParam();
  FakeBrowsers fakes;
  Form1* window = nullptr;
  int status = run_program([&] {
    auto form = std::make_unique<Form1>(fakes.factory());
    window = form.get();
    Glib::signal_idle().connect_once([&] {
      window->menu("MENU_VER")->activate();
      window->menu("MENU_ACERCA")->activate();
      ASSERT_NE(window->history_dialog(), nullptr);
      if (by_close_box)
        window->close();
      else
        window->menu("MENU_SALIR")->activate();
    });
    return form;
  });
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(ByCommandAndCloseBox, ProgramEnd, testing::Bool());

}  // namespace
