#include <gtest/gtest.h>

#include <glibmm/miscutils.h>
#include <gtkmm/icontheme.h>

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

// A desktop matches the window to the desktop entry by its class, and the
// window shows the icon built into the program, installed or not.
TEST(ProgramIdentity, WindowClassAndIconAreTheApplicationIdsAndTheIconIsBuiltIn) {
  FakeBrowsers fakes;
  std::string application_id, window_class, icon_name, icon_uri;
  run_program([&] {
    auto form = std::make_unique<Form1>(fakes.factory());
    Form1* window = form.get();
    Glib::signal_idle().connect_once([&, window] {
      application_id = window->get_application()->get_id();
      window_class = Glib::get_prgname();
      icon_name = Gtk::Window::get_default_icon_name();
      auto icon = Gtk::IconTheme::get_for_display(window->get_display())
                      ->lookup_icon(icon_name, 256, 1, Gtk::TextDirection::NONE, Gtk::IconLookupFlags::FORCE_REGULAR);
      if (auto file = icon->get_file()) icon_uri = file->get_uri();
      window->close();
    });
    return form;
  });
  EXPECT_EQ(application_id, "org.norvex.Explorer");
  EXPECT_EQ(window_class, application_id);
  EXPECT_EQ(icon_name, application_id);
  EXPECT_EQ(icon_uri, "resource:///org/norvex/explorer/icons/hicolor/256x256/apps/org.norvex.Explorer.png");
}

}  // namespace
