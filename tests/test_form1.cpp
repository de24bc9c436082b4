#include <gtest/gtest.h>
#include <gtkmm/headerbar.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/message_panel.h"
#include "history/module1.h"
#include "tests/fake_browser.h"
#include "tests/gtk_test_support.h"
#include "tests/rendering.h"

namespace {

class Form1Test : public testing::Test {
 protected:
  void SetUp() override {
    Module1::TextoHistorial.append_entry("left over from an earlier run");
    form = std::make_unique<Form1>(fakes.factory());
    form->present();
    run_main_loop_until([&] { return form->client().get_width() > 0; });
  }
  void TearDown() override { form.reset(); }

  Gtk::Widget& control(const std::string& name) { return child_named(form->client(), name); }

  FakeBrowsers fakes;
  std::unique_ptr<Form1> form;
};

struct Expected {
  const char* name;
  int x, y, width, height;  // pixels at scale 1
  bool at_start;            // enabled, or visible for images
};

// From the top of the stacking order to the bottom.
// clang-format off
const Expected kWindow[] = {
    {"Command6", 192, 8, 49, 33, true},      {"Command5", 136, 8, 49, 33, true},
    {"Command4", 80, 8, 49, 33, false},      {"Command3", 24, 8, 49, 33, false},
    {"Command1", 256, 56, 25, 17, true},     {"Text1", 24, 56, 233, 19, true},
    {"WebBrowser1", 24, 96, 977, 601, true}, {"WebBrowser2", 24, 96, 977, 601, true},
    {"Text2", 24, 56, 233, 19, true},        {"Command2", 256, 56, 25, 17, true},
    {"Command7", 24, 8, 49, 33, false},      {"Command8", 80, 8, 49, 33, false},
    {"Command9", 136, 8, 49, 33, true},      {"Command10", 192, 8, 49, 33, true},
    {"Image7", 392, 0, 200, 93, true},       {"Image6", 304, 0, 420, 93, false},
    {"Image5", 264, 0, 504, 93, false},      {"Image3", 0, -32, 1024, 768, false},
    {"Image2", 0, 0, 1024, 768, false},      {"Image1", 0, 0, 1024, 768, false},
    {"Image4", 0, 0, 1024, 768, true},
};
// clang-format on

TEST_F(Form1Test, WindowIsFixedWithItsCaptionAndClientSize) {
  EXPECT_EQ(form->get_title(), "Norvex Explorer");
  EXPECT_FALSE(form->get_resizable());
  EXPECT_EQ(form->client().get_width(), 1014);
  EXPECT_EQ(form->client().get_height(), 732);
  auto* title_bar = dynamic_cast<Gtk::HeaderBar*>(form->get_titlebar());
  ASSERT_NE(title_bar, nullptr);
  EXPECT_EQ(title_bar->get_decoration_layout(), ":minimize,close");
}

TEST_F(Form1Test, ControlsSitAtTheirPositionsWithTheirInitialStates) {
  for (const auto& e : kWindow) {
    SCOPED_TRACE(e.name);
    auto& w = control(e.name);
    // A hidden control has no allocation until it is shown.
    bool hidden = !w.get_visible();
    w.set_visible(true);
    run_main_loop_until([&] { return w.get_allocation().get_width() > 0; });
    auto a = w.get_allocation();
    w.set_visible(!hidden);
    EXPECT_EQ(a.get_x(), e.x);
    EXPECT_EQ(a.get_y(), e.y);
    EXPECT_EQ(a.get_width(), e.width);
    EXPECT_EQ(a.get_height(), e.height);
    if (std::string(e.name).starts_with("Image"))
      EXPECT_EQ(w.get_visible(), e.at_start);
    else
      EXPECT_EQ(w.get_sensitive(), e.at_start);
  }
}

TEST_F(Form1Test, APictureIsDecodedOnlyOnceItsControlIsShown) {
  for (const auto& e : kWindow) {
    if (!std::string(e.name).starts_with("Image")) continue;
    SCOPED_TRACE(e.name);
    auto& image = dynamic_cast<ImageControl&>(control(e.name));
    EXPECT_EQ(image.get_paintable() != nullptr, e.at_start);
    image.set_visible(true);
    ASSERT_TRUE(image.get_paintable());
    EXPECT_GT(image.get_paintable()->get_intrinsic_width(), 0);
  }
}

// The program decodes the start's pictures ahead, while the toolkit starts: a
// picture shown at start but missing from that list would be decoded late.
TEST_F(Form1Test, EveryPictureShownAtStartIsOneDecodedAhead) {
  int shown = 0;
  for (const auto& e : kWindow) {
    if (!std::string(e.name).starts_with("Image")) continue;
    auto paintable = dynamic_cast<ImageControl&>(control(e.name)).get_paintable();
    if (!paintable) continue;
    ++shown;
    bool ahead = std::any_of(Form1Pictures::kAtStart.begin(), Form1Pictures::kAtStart.end(),
                             [&](const char* name) { return paintable == picture(name); });
    EXPECT_TRUE(ahead) << e.name;
  }
  EXPECT_GT(shown, 0);
}

TEST_F(Form1Test, StackingFollowsTheDefinitionTopFirst) {
  std::vector<std::string> top_first;
  for (auto* w = form->client().get_last_child(); w; w = w->get_prev_sibling())
    top_first.push_back(w->get_name().raw());
  std::vector<std::string> expected;
  for (const auto& e : kWindow) expected.push_back(e.name);
  EXPECT_EQ(top_first, expected);
}

TEST_F(Form1Test, PaneOneCoversPaneTwoAndTheBannerLiesOverTheBackground) {
  auto picked = [&](double x, double y) {
    auto* w = form->client().pick(x, y);
    while (w && w->get_parent() != &form->client()) w = w->get_parent();
    return w ? w->get_name().raw() : std::string("(none)");
  };
  EXPECT_EQ(picked(500, 400), "WebBrowser1");
  EXPECT_EQ(picked(40, 65), "Text1");
  EXPECT_EQ(picked(210, 20), "Command6");
}

TEST_F(Form1Test, LoadStepFillsBothAddressBoxesLoadsBothPanesAndEmptiesTheHistory) {
  EXPECT_EQ(form->Text1.get_text(), "www.google.com");
  EXPECT_EQ(form->Text2.get_text(), "www.google.com");
  EXPECT_EQ(fakes.log, (std::vector<std::string>{"WebBrowser1.Navigate2(www.google.com)",
                                                 "WebBrowser2.Navigate2(www.google.com)"}));
  EXPECT_TRUE(Module1::TextoHistorial.empty());
}

TEST_F(Form1Test, BrowsersStartWithTheirPlacementInTwips) {
  for (auto* browser : {&form->WebBrowser1, &form->WebBrowser2}) {
    EXPECT_EQ(browser->Left(), 360);
    EXPECT_EQ(browser->Top(), 1440);
    EXPECT_EQ(browser->Width(), 14655);
    EXPECT_EQ(browser->Height(), 9015);
  }
}

TEST_F(Form1Test, EachPagesQuestionShowsOverItsOwnPageAndReachesThePageWithTheAnswer) {
  ASSERT_EQ(fakes.made.size(), 2u);
  form->menu("MENU_DOS")->activate();
  for (int pane : {1, 2}) {
    SCOPED_TRACE(pane);
    auto* browser = fakes.made[pane - 1];
    auto& layer = (pane == 1 ? form->WebBrowser1 : form->WebBrowser2).widget();
    std::optional<engine::PageMessage::Answer> answer;
    auto message = browser->page_asks(engine::PageMessage::Kind::Confirm, "¿Seguimos?",
                                      [&](const engine::PageMessage::Answer& given) { answer = given; });
    auto* dialog = dynamic_cast<MessagePanel*>(message.get());
    ASSERT_NE(dialog, nullptr) << "the window side showed no message";
    EXPECT_EQ(dialog->get_parent(), &layer) << "the question is not over its own page";
    EXPECT_EQ(layer.question(), dialog);
    EXPECT_FALSE(browser->widget().get_sensitive()) << "the page stays usable under its question";
    EXPECT_EQ(Gtk::Window::list_toplevels().size(), 1u) << "the question has a window of its own";
    EXPECT_EQ(dialog->Site.get_text(), "ejemplo.test dice:");
    EXPECT_EQ(dialog->Message.get_text(), "¿Seguimos?");
    ASSERT_TRUE(wait_until_ready(*dialog));
    click(dialog->Accept);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->accepted);
    message->withdraw();
    EXPECT_EQ(dialog->get_parent(), nullptr);
    EXPECT_TRUE(browser->widget().get_sensitive());
  }
}

TEST_F(Form1Test, FocusStartsOnTheFirstBrowserAndTabFollowsTheTabIndex) {
  auto focused_control = [&] {
    for (auto* w = form->get_focus(); w; w = w->get_parent())
      if (w->get_parent() == &form->client()) return w->get_name().raw();
    return std::string("(outside)");
  };
  EXPECT_EQ(focused_control(), "WebBrowser1");
  std::vector<std::string> order;
  for (int i = 0; i < 9; ++i) {
    form->child_focus(Gtk::DirectionType::TAB_FORWARD);
    order.push_back(focused_control());
  }
  // Disabled back and forward buttons are passed over, and so is pane 2's
  // page, covered in "Normal": what it takes, nobody sees.
  EXPECT_EQ(order, (std::vector<std::string>{"Text1", "Command1", "Text2", "Command2", "Command5", "Command6",
                                             "Command9", "Command10", "WebBrowser1"}));
  form->child_focus(Gtk::DirectionType::TAB_BACKWARD);
  EXPECT_EQ(focused_control(), "Command10");
  form->menu("MENU_DOS")->activate();
  form->Command1.grab_focus();
  form->child_focus(Gtk::DirectionType::TAB_FORWARD);
  EXPECT_EQ(focused_control(), "WebBrowser2") << "pane 2's page in sight is passed over";
}

// The menu bar as "heading/entry" paths; "-" is a separator between sections.
std::vector<std::string> menu_paths(const Glib::RefPtr<Gio::MenuModel>& menu, const std::string& prefix) {
  std::vector<std::string> paths;
  for (int i = 0; i < menu->get_n_items(); ++i) {
    if (auto section = menu->get_item_link(i, Gio::MenuModel::Link::SECTION)) {
      if (i > 0) paths.push_back(prefix + "-");
      auto inner = menu_paths(section, prefix);
      paths.insert(paths.end(), inner.begin(), inner.end());
      continue;
    }
    auto label = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(
                     menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING))
                     .get()
                     .raw();
    paths.push_back(prefix + label);
    if (auto submenu = menu->get_item_link(i, Gio::MenuModel::Link::SUBMENU)) {
      auto inner = menu_paths(submenu, prefix + label + "/");
      paths.insert(paths.end(), inner.begin(), inner.end());
    }
  }
  return paths;
}

TEST_F(Form1Test, MenuBarHasEveryEntryInOrderWithoutAccessKeys) {
  EXPECT_EQ(menu_paths(form->menu_bar_model(), ""),
            (std::vector<std::string>{"Archivo", "Archivo/Salir", "Historial", "Historial/Ver historial", "Historial/-",
                                      "Historial/Borrar historial", "Personalizar", "Personalizar/Fondo",
                                      "Personalizar/Fondo/Imagen", "Personalizar/Fondo/Color", "Personalizar/Título",
                                      "Pantalla", "Pantalla/Normal", "Pantalla/Dividir en dos", "Ayuda",
                                      "Ayuda/Acerca de Norvex Explorer", "Ayuda/Creado por"}));
  for (const auto& path : menu_paths(form->menu_bar_model(), "")) EXPECT_EQ(path.find('_'), std::string::npos);
  EXPECT_TRUE(form->checked("MENU_NORMAL"));
  EXPECT_FALSE(form->checked("MENU_DOS"));
}

TEST_F(Form1Test, SalirClosesTheWindow) {
  form->menu("MENU_SALIR")->activate();
  run_main_loop_until([&] { return !form->get_visible(); });
  EXPECT_FALSE(form->get_visible());
}

}  // namespace

namespace {

// At any scale factor a control's face must fit the rectangle its window
// gives it, or it would spill over its neighbours.
TEST_F(Form1Test, EveryControlFitsItsRectangleAtTheScreensScale) {
  const char* scale = g_getenv("GDK_SCALE");
  EXPECT_EQ(form->get_scale_factor(), scale ? std::atoi(scale) : 1);
  for (const auto& e : kWindow) {
    SCOPED_TRACE(e.name);
    auto& w = control(e.name);
    int min_width, min_height, natural, ignored_baseline;
    w.measure(Gtk::Orientation::HORIZONTAL, -1, min_width, natural, ignored_baseline, ignored_baseline);
    w.measure(Gtk::Orientation::VERTICAL, e.width, min_height, natural, ignored_baseline, ignored_baseline);
    EXPECT_LE(min_width, e.width);
    EXPECT_LE(min_height, e.height);
  }
}

// A picture button's face as drawn and its icon, pixel by pixel: the
// enabled face is the icon itself, the disabled one the icon in faded greys.
struct FaceCase {
  const char* button;
  const char* icon;
};
// clang-format off
const FaceCase kFaces[] = {
    {"Command3", "back.jpg"}, {"Command4", "forward.jpg"}, {"Command7", "back.jpg"}, {"Command8", "forward.jpg"},
};
// clang-format on

TEST_F(Form1Test, ADisabledPictureButtonShowsItsIconGreyedAndFadedAndAnEnabledOneUnchanged) {
  for (const auto& c : kFaces) {
    SCOPED_TRACE(c.button);
    auto& button = dynamic_cast<Gtk::Button&>(control(c.button));
    auto& face = *button.get_child();
    auto icon = picture(c.icon);
    std::vector<std::uint32_t> icon_pixels(size_t(icon->get_width()) * icon->get_height());
    icon->download(reinterpret_cast<guchar*>(icon_pixels.data()), icon->get_width() * 4);
    int left = (face.get_width() - icon->get_width()) / 2;
    int top = (face.get_height() - icon->get_height()) / 2;
    auto icon_at = [&](int x, int y) { return icon_pixels[size_t(y - top) * icon->get_width() + (x - left)]; };

    ASSERT_FALSE(button.get_sensitive());
    ASSERT_TRUE(wait_for_frame(face));
    Rendering disabled(face);
    button.set_sensitive(true);
    ASSERT_TRUE(wait_for_frame(face));
    Rendering enabled(face);
    button.set_sensitive(false);
    ASSERT_GT(face.get_width() * face.get_height(), 1000);

    int unchanged = 0, grey = 0, faded = 0, differing = 0;
    for (int y = 0; y < face.get_height(); ++y)
      for (int x = 0; x < face.get_width(); ++x) {
        unchanged += enabled.argb_at(x, y) == icon_at(x, y);
        auto d = disabled.argb_at(x, y);
        int a = d >> 24, r = d >> 16 & 0xFF, g = d >> 8 & 0xFF, b = d & 0xFF;
        grey += std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
        faded += a < 0xC0;
        differing += d != enabled.argb_at(x, y);
      }
    int all = face.get_width() * face.get_height();
    EXPECT_EQ(unchanged, all) << "the enabled face is the icon as it is";
    EXPECT_EQ(grey, all) << "the disabled face has no colour";
    EXPECT_EQ(faded, all) << "the disabled face lets the button show through";
    EXPECT_EQ(differing, all);
  }
}

}  // namespace
