// The customisation and help dialogs, opened from the main window's menus.
#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>
#include <gtkmm/togglebutton.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "dialogs/form7.h"
#include "history/form4.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"
#include "tests/rendering.h"

namespace {

// A mouse click on an option button.
void click_option(Gtk::CheckButton& option) { gtk_widget_activate(GTK_WIDGET(option.gobj())); }

// The names of the controls that are visible (or, for options, selected).
std::string shown(std::initializer_list<std::pair<const char*, const Gtk::Widget*>> controls) {
  std::string names;
  for (auto [name, control] : controls)
    if (control->get_visible()) names += (names.empty() ? "" : " ") + std::string(name);
  return names;
}
std::string selected(std::initializer_list<std::pair<const char*, const Gtk::CheckButton*>> options) {
  std::string names;
  for (auto [name, option] : options)
    if (option->get_active()) names += (names.empty() ? "" : " ") + std::string(name);
  return names;
}

std::string backgrounds(const Form1& f) {
  return shown({{"Image1", &f.Image1}, {"Image2", &f.Image2}, {"Image3", &f.Image3}, {"Image4", &f.Image4}});
}
std::string banners(const Form1& f) {
  return shown({{"Image5", &f.Image5}, {"Image6", &f.Image6}, {"Image7", &f.Image7}});
}

// The largest difference of one colour channel between two 0xRRGGBB values.
int contrast(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return most;
}

// Waits until the colour dialog's timer has ticked since the call: a timer of
// the same period started now falls due with or after the dialog's next tick,
// and the main loop runs the older first.
void wait_for_colour_tick() {
  bool due = false;
  Glib::signal_timeout().connect_once([&] { due = true; }, 50);
  run_main_loop_until([&] { return due; });
  ASSERT_TRUE(due);
}

// Counts the frames in which the window draws any part of itself again.
class Redraws {
 public:
  explicit Redraws(Gtk::Window& window)
      : surface_(window.get_surface()->gobj()),
        hook_(g_signal_add_emission_hook(render_signal(), 0, &Redraws::rendered, this, nullptr)) {}
  ~Redraws() { g_signal_remove_emission_hook(render_signal(), hook_); }
  Redraws(const Redraws&) = delete;
  Redraws& operator=(const Redraws&) = delete;

  int count = 0;

 private:
  static guint render_signal() { return g_signal_lookup("render", GDK_TYPE_SURFACE); }
  // A hook sees every emission: the toolkit's own handler stops the signal for any handler after it.
  static gboolean rendered(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* self = static_cast<Redraws*>(data);
    if (g_value_get_object(&values[0]) == self->surface_) ++self->count;
    return TRUE;
  }

  GdkSurface* surface_;
  gulong hook_;
};

class DialogTest : public FormOnFakesTest {
 protected:
  // Chooses the menu entry and waits until the dialog it opens is laid out.
  template <class Dialog>
  Dialog* open(const char* menu, Dialog* (Form1::*dialog_of)() const) {
    form->menu(menu)->activate();
    auto* dialog = (form.get()->*dialog_of)();
    run_main_loop_until([&] { return dialog && dialog->client().get_width() > 0; });
    return dialog;
  }
  Form2* open_picture() { return open("MENU_IMAGEN", &Form1::picture_dialog); }
  Form3* open_colour() { return open("MENU_COLOR", &Form1::colour_dialog); }
  Form5* open_title() { return open("MENU_TITULO", &Form1::title_dialog); }

  // The close box, then the main loop that discards the dialog.
  void close_box(Gtk::Window& dialog) {
    dialog.close();
    wait_until_gone(dialog);
  }
  // "Aceptar", then the main loop that discards the dialog if it closed:
  // it closes, or does not, within the click.
  void aceptar(Gtk::Button& button) {
    auto* dialog = dynamic_cast<Gtk::Window*>(button.get_root());
    click(button);
    if (dialog && !dialog->get_visible()) wait_until_gone(*dialog);
  }
};

// ---- Common to every dialog ----

struct DialogFrame {
  const char* menu;
  const char* caption;
  int client_width, client_height;  // pixels at scale 1
  Gtk::Window* (*dialog_of)(const Form1&);
};

// clang-format off
const DialogFrame kDialogs[] = {
    {"MENU_IMAGEN", "Imagen", 530, 402, [](const Form1& f) -> Gtk::Window* { return f.picture_dialog(); }},
    {"MENU_COLOR", "Color", 528, 161, [](const Form1& f) -> Gtk::Window* { return f.colour_dialog(); }},
    {"MENU_TITULO", "Titulo", 561, 289, [](const Form1& f) -> Gtk::Window* { return f.title_dialog(); }},
    {"MENU_ACERCA", "Acerca de Norvex explorer", 312, 157,
     [](const Form1& f) -> Gtk::Window* { return f.about_dialog(); }},
    {"MENU_CREADO", "Creado por:", 312, 118, [](const Form1& f) -> Gtk::Window* { return f.credits_dialog(); }},
};
// clang-format on

TEST_F(DialogTest, EachOpensModelessOnceWithAFixedFrameAndAllStayOpenTogether) {
  std::vector<Gtk::Window*> opened;
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.caption);
    form->menu(d.menu)->activate();
    auto* dialog = d.dialog_of(*form);
    ASSERT_NE(dialog, nullptr);
    run_main_loop_until([&] { return dialog->get_child()->get_width() > 0; });
    EXPECT_EQ(dialog->get_title(), d.caption);
    EXPECT_FALSE(dialog->get_resizable());
    EXPECT_EQ(dialog->get_transient_for(), nullptr);
    EXPECT_FALSE(dialog->get_modal());
    EXPECT_EQ(dialog->get_default_widget(), nullptr);
    auto* title_bar = dynamic_cast<Gtk::HeaderBar*>(dialog->get_titlebar());
    ASSERT_NE(title_bar, nullptr);
    EXPECT_EQ(title_bar->get_decoration_layout(), ":close");
    EXPECT_EQ(dialog->get_child()->get_width(), d.client_width);
    EXPECT_EQ(dialog->get_child()->get_height(), d.client_height);
    form->menu(d.menu)->activate();
    EXPECT_EQ(d.dialog_of(*form), dialog);
    opened.push_back(dialog);
  }
  for (size_t i = 0; i < opened.size(); ++i) {
    SCOPED_TRACE(kDialogs[i].caption);
    EXPECT_EQ(kDialogs[i].dialog_of(*form), opened[i]);
    EXPECT_TRUE(opened[i]->get_visible());
    close_box(*opened[i]);
    EXPECT_EQ(kDialogs[i].dialog_of(*form), nullptr);
  }
}

// ---- Background picture ----

struct PictureChoice {
  const char* option_name;
  Gtk::CheckButton Form2::*option;
  ImageControl Form2::*preview;
  const char* preview_name;
  const char* preview_picture;
  const char* background;  // the main window's picture that "Aceptar" leaves shown
};

// clang-format off
const PictureChoice kPictureChoices[] = {
    {"Option1", &Form2::Option1, &Form2::Image1, "Image1", "imagen1-preview.jpg", "Image2"},
    {"Option2", &Form2::Option2, &Form2::Image2, "Image2", "imagen2-preview.jpg", "Image3"},
    {"Option5", &Form2::Option5, &Form2::Image3, "Image3", "imagen3-preview.jpg", "Image1"},
    {"Option6", &Form2::Option6, &Form2::Image4, "Image4", "imagen4-preview.jpg", "Image4"},
};
// clang-format on

std::string previews(const Form2& d) {
  return shown({{"Image1", &d.Image1}, {"Image2", &d.Image2}, {"Image3", &d.Image3}, {"Image4", &d.Image4}});
}
std::string options(const Form2& d) {
  return selected({{"Option1", &d.Option1}, {"Option2", &d.Option2}, {"Option5", &d.Option5}, {"Option6", &d.Option6}});
}

TEST_F(DialogTest, PictureDialogOpensWithNothingChosenAndTheFocusOnOption1) {
  auto* dialog = open_picture();
  EXPECT_EQ(dialog->get_focus(), &dialog->Option1);
  EXPECT_EQ(options(*dialog), "");
  EXPECT_EQ(previews(*dialog), "");
  // Positions in the dialog and, for options and previews, in the frame.
  click_option(dialog->Option6);
  run_main_loop_until([&] { return dialog->Image4.get_width() > 0; });
  for (auto [control, x, y, width, height] :
       {std::tuple<Gtk::Widget*, int, int, int, int>{&dialog->Frame1, 8, 16, 513, 313},
        {&dialog->Command1, 168, 344, 193, 49},
        {&dialog->Option6, 16, 208, 113, 33},
        {&dialog->Image4, 192, 24, 283, 212}}) {
    auto a = control->get_allocation();
    EXPECT_EQ(std::tuple(a.get_x(), a.get_y(), a.get_width(), a.get_height()), std::tuple(x, y, width, height));
  }
}

// The focus after each press of Tab, starting where the dialog opens with it.
std::vector<Gtk::Widget*> tab_walk(Gtk::Window& dialog, int presses) {
  std::vector<Gtk::Widget*> focus{dialog.get_focus()};
  for (int i = 0; i < presses; ++i) {
    dialog.child_focus(Gtk::DirectionType::TAB_FORWARD);
    focus.push_back(dialog.get_focus());
  }
  return focus;
}

TEST_F(DialogTest, TabFollowsTheTabIndexAcrossFrameAndDialog) {
  auto* picture = open_picture();
  EXPECT_EQ(tab_walk(*picture, 4), (std::vector<Gtk::Widget*>{&picture->Option1, &picture->Option2, &picture->Option5,
                                                              &picture->Option6, &picture->Command1}));
  auto* title = open_title();
  EXPECT_EQ(tab_walk(*title, 3),
            (std::vector<Gtk::Widget*>{&title->Command1, &title->Option1, &title->Option2, &title->Option3}));
}

TEST_F(DialogTest, PictureOptionShowsOnlyItsPreviewAndLeavesTheMainWindow) {
  auto* dialog = open_picture();
  for (const auto& c : kPictureChoices) {
    SCOPED_TRACE(c.option_name);
    click_option(dialog->*c.option);
    EXPECT_EQ(options(*dialog), c.option_name);
    EXPECT_EQ(previews(*dialog), c.preview_name);
    EXPECT_EQ((dialog->*c.preview).get_paintable(), picture(c.preview_picture));
    EXPECT_EQ(backgrounds(*form), "Image4");
  }
}

TEST_F(DialogTest, PictureAceptarShowsTheChosenBackgroundOnlyAndCloses) {
  const Gdk::RGBA colour = rgb(0x8080FF);
  form->client().set_background(colour);
  for (const auto& c : kPictureChoices) {
    SCOPED_TRACE(c.option_name);
    auto* dialog = open_picture();
    click_option(dialog->*c.option);
    aceptar(dialog->Command1);
    EXPECT_EQ(form->picture_dialog(), nullptr);
    EXPECT_EQ(backgrounds(*form), c.background);
    EXPECT_EQ(form->client().background(), colour);
  }
}

TEST_F(DialogTest, PictureAceptarWithNothingChosenStaysOpen) {
  auto* dialog = open_picture();
  aceptar(dialog->Command1);
  EXPECT_EQ(form->picture_dialog(), dialog);
  EXPECT_TRUE(dialog->get_visible());
  EXPECT_EQ(backgrounds(*form), "Image4");
}

TEST_F(DialogTest, PictureCloseBoxAfterSeveralPreviewsLeavesTheBackgroundAsItWas) {
  // Once with the picture of start-up, once with a colour and no picture.
  for (bool coloured : {false, true}) {
    SCOPED_TRACE(coloured ? "coloured" : "picture");
    if (coloured) {
      auto* colour = open_colour();
      colour->Combo1.set_active(8);
      aceptar(colour->Command1);
    }
    const auto pictures = backgrounds(*form);
    const auto colour = form->client().background();
    auto* dialog = open_picture();
    for (const auto& c : kPictureChoices) click_option(dialog->*c.option);
    click_option(dialog->Option2);
    close_box(*dialog);
    EXPECT_EQ(form->picture_dialog(), nullptr);
    EXPECT_EQ(backgrounds(*form), pictures);
    EXPECT_EQ(form->client().background(), colour);
  }
}

TEST_F(DialogTest, PictureDialogKeepsItsStateWhenBroughtForwardAndStartsAfreshAfterTheCloseBox) {
  auto* dialog = open_picture();
  click_option(dialog->Option5);
  EXPECT_EQ(open_picture(), dialog);
  EXPECT_EQ(options(*dialog), "Option5");
  EXPECT_EQ(previews(*dialog), "Image3");

  close_box(*dialog);
  EXPECT_EQ(form->picture_dialog(), nullptr);
  EXPECT_EQ(backgrounds(*form), "Image4");
  dialog = open_picture();
  EXPECT_EQ(options(*dialog), "");
  EXPECT_EQ(previews(*dialog), "");
}

// ---- Background colour ----

struct ListedColour {
  const char* name;
  std::uint32_t preview;
  std::uint32_t applied;
};

// clang-format off
const ListedColour kColours[] = {
    {"Gris1", 0xE0E0E0, 0xE0E0E0},     {"Gris2", 0x808080, 0x808080},     {"Rojo1", 0xFF0000, 0xFF8080},
    {"Rojo2", 0xC00000, 0xFF0000},     {"Naranja1", 0xFFC080, 0xFFC080},  {"Naranja2", 0xFF8000, 0xFF8000},
    {"Amarillo1", 0xFFFFC0, 0xFFFFC0}, {"Amarillo2", 0xFFFF80, 0xFFFF80}, {"Verde1", 0xC0FFC0, 0xC0FFC0},
    {"Verde2", 0x80FF80, 0x80FF80},    {"Azul1", 0x80FFFF, 0x80FFFF},     {"Azul2", 0x8080FF, 0x8080FF},
    {"Rosa1", 0xFFC0FF, 0xFFC0FF},     {"Rosa2", 0xFF80FF, 0xFF80FF},     {"Blanco", 0xFFFFFF, 0xFFFFFF},
    {"Negro", 0x000000, 0x000000},
};
// clang-format on

TEST_F(DialogTest, ColourDialogOpensOnItsPromptWithAWhiteSwatchAndTheFocusInTheList) {
  auto* dialog = open_colour();
  EXPECT_EQ(dialog->Combo1.get_entry()->get_text(), "---Color---");
  EXPECT_EQ(dialog->Combo1.get_active_row_number(), -1);
  EXPECT_EQ(dialog->Combo1.get_model()->children().size(), std::size(kColours));
  EXPECT_EQ(dialog->Shape1.fill_color(), rgb(0xFFFFFF));
  ASSERT_NE(dialog->get_focus(), nullptr);
  EXPECT_TRUE(dialog->get_focus()->is_ancestor(dialog->Combo1));
  auto shape = dialog->Shape1.get_allocation();
  EXPECT_EQ(std::tuple(shape.get_x(), shape.get_y(), shape.get_width(), shape.get_height()),
            std::tuple(88, 24, 409, 33));
}

// Tab goes from the colour's text straight to "Aceptar": the button that
// opens the list is the list's, not a stop of its own, and reads as nothing
// to a reader, who meets the text as the list itself.
TEST_F(DialogTest, ColourTabGoesFromTheListToAceptarAndTheListReadsAsOne) {
  auto* dialog = open_colour();
  auto* text = Glib::wrap(GTK_WIDGET(gtk_editable_get_delegate(GTK_EDITABLE(dialog->Combo1.get_entry()->gobj()))));
  auto walk = tab_walk(*dialog, 2);
  ASSERT_EQ(walk.size(), 3u);
  EXPECT_EQ(walk[0], text);
  EXPECT_EQ(walk[1], &dialog->Command1);
  EXPECT_EQ(walk[2], text);
  EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(dialog->Combo1.get_entry()->gobj())),
            GTK_ACCESSIBLE_ROLE_COMBO_BOX);
}

// The list chosen from with the keyboard alone, with real keys in its box:
// Down steps to the next colour, Alt+Down opens the list and Enter takes
// the colour picked there.
TEST_F(DialogTest, ColourListIsChosenFromByKeyboard) {
  auto* dialog = open_colour();
  auto& box = *dialog->Combo1.get_entry();
  click_with_pointer(box);
  xdotool({"key", "Down"});
  run_main_loop_until([&] { return dialog->Combo1.get_active_row_number() == 0; });
  EXPECT_EQ(dialog->Combo1.get_active_row_number(), 0);
  EXPECT_EQ(box.get_text(), "Gris1");
  xdotool({"key", "alt+Down"});
  run_main_loop_until([&] { return dialog->Combo1.property_popup_shown().get_value(); });
  ASSERT_TRUE(dialog->Combo1.property_popup_shown().get_value()) << "Alt+Down did not open the list";
  xdotool({"key", "Down"});
  xdotool({"key", "Return"});
  run_main_loop_until([&] { return !dialog->Combo1.property_popup_shown().get_value(); });
  EXPECT_FALSE(dialog->Combo1.property_popup_shown().get_value());
  EXPECT_EQ(dialog->Combo1.get_active_row_number(), 1);
  EXPECT_EQ(box.get_text(), "Gris2");
}

TEST_F(DialogTest, ColourSwatchShowsThePreviewAndAceptarAppliesTheColourWithoutPictures) {
  for (int position = 0; position < int(std::size(kColours)); ++position) {
    const auto& c = kColours[position];
    SCOPED_TRACE(c.name);
    auto* dialog = open_colour();
    dialog->Combo1.set_active(position);
    EXPECT_EQ(dialog->Combo1.get_active_text(), c.name);
    run_main_loop_until([&] { return dialog->Shape1.fill_color() == rgb(c.preview); });
    EXPECT_EQ(dialog->Shape1.fill_color(), rgb(c.preview));
    aceptar(dialog->Command1);
    EXPECT_EQ(form->colour_dialog(), nullptr);
    EXPECT_EQ(form->client().background(), rgb(c.applied));
    EXPECT_EQ(backgrounds(*form), "");
    form->Image4.set_visible(true);
  }
}

TEST_F(DialogTest, ColourTypedTextSelectsNothingAndIsNeverApplied) {
  auto* dialog = open_colour();
  dialog->Combo1.set_active(5);
  run_main_loop_until([&] { return dialog->Shape1.fill_color() == rgb(0xFF8000); });
  dialog->Combo1.get_entry()->set_text("Verde1");
  press_enter(*dialog->Combo1.get_entry());
  // The swatch would follow a selection at the next tick.
  wait_for_colour_tick();
  EXPECT_EQ(dialog->Combo1.get_active_row_number(), -1);
  EXPECT_EQ(dialog->Combo1.get_model()->children().size(), std::size(kColours));
  EXPECT_EQ(dialog->Shape1.fill_color(), rgb(0xFF8000));
  EXPECT_EQ(form->colour_dialog(), dialog);

  aceptar(dialog->Command1);
  EXPECT_EQ(form->client().background(), std::nullopt);
  EXPECT_EQ(backgrounds(*form), "");
}

TEST_F(DialogTest, ColourAceptarWithNothingChosenOrTypedHidesThePicturesAndKeepsTheColour) {
  // Once on the colour of start-up, once on a colour applied before.
  for (std::optional<Gdk::RGBA> before : {std::optional<Gdk::RGBA>{}, std::optional{rgb(0x80FF80)}}) {
    SCOPED_TRACE(before ? "applied colour" : "colour of start-up");
    if (before) form->client().set_background(*before);
    form->Image3.set_visible(true);
    auto* dialog = open_colour();
    aceptar(dialog->Command1);
    EXPECT_EQ(form->colour_dialog(), nullptr);
    EXPECT_EQ(form->client().background(), before);
    EXPECT_EQ(backgrounds(*form), "");
  }
}

TEST_F(DialogTest, ColourCloseBoxAppliesNothingAndTheNextOpeningStartsAfresh) {
  auto* dialog = open_colour();
  dialog->Combo1.set_active(2);
  run_main_loop_until([&] { return dialog->Shape1.fill_color() == rgb(0xFF0000); });
  EXPECT_EQ(open_colour(), dialog);
  EXPECT_EQ(dialog->Combo1.get_active_row_number(), 2);
  close_box(*dialog);
  EXPECT_EQ(form->colour_dialog(), nullptr);
  EXPECT_EQ(form->client().background(), std::nullopt);
  EXPECT_EQ(backgrounds(*form), "Image4");
  dialog = open_colour();
  EXPECT_EQ(dialog->Combo1.get_active_row_number(), -1);
  EXPECT_EQ(dialog->Shape1.fill_color(), rgb(0xFFFFFF));
}

TEST_F(DialogTest, ColourTickThatFindsNothingChangedRedrawsNothing) {
  // Without these the text cursor and the theme's transitions would redraw on their own.
  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_cursor_blink() = false;
  settings->property_gtk_enable_animations() = false;
  auto* dialog = open_colour();
  dialog->Combo1.set_active(9);
  run_main_loop_until([&] { return dialog->Shape1.fill_color() == rgb(0x80FF80); });
  // The new colour is drawn first.
  ASSERT_TRUE(wait_for_frame(*dialog));
  Redraws redraws(*dialog);
  // Ticks that find the colour shown already, then a frame that would draw what they changed.
  wait_for_colour_tick();
  wait_for_colour_tick();
  ASSERT_TRUE(wait_for_frame(*dialog));
  EXPECT_EQ(redraws.count, 0);
  settings->reset_property("gtk-cursor-blink");
  settings->reset_property("gtk-enable-animations");
}

// The prompt (position -1) or the name chosen at that position, as the list's
// text box shows it. Without the theme's transitions the box's focus ring is
// gone in the frame after the focus leaves it.
class ColourListDialogTest : public DialogTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    DialogTest::SetUp();
  }
  void TearDown() override {
    DialogTest::TearDown();
    Gtk::Settings::get_default()->reset_property("gtk-enable-animations");
  }
  std::string text() const { return GetParam() < 0 ? "---Color---" : kColours[GetParam()].name; }
};

// Where pixels stand out from the ground in columns x to end and rows top to
// bottom: the first and last of those columns and rows, -1 for none. The
// canvas paints no ground of its own, so what shows through the box's rounded
// corners is clear, not ink.
struct Ink {
  int first = -1, last = -1;  // columns
  int first_row = -1, last_row = -1;
};
Ink inked(const Rendering& drawn, int x, int end, int top, int bottom, std::uint32_t ground) {
  Ink ink;
  for (; x < end; ++x)
    for (int y = top; y < bottom; ++y)
      if (drawn.argb_at(x, y) >> 24 == 0xFF && contrast(drawn.at(x, y), ground) > 96) {
        if (ink.first < 0) ink.first = x;
        ink.last = x;
        if (ink.first_row < 0 || y < ink.first_row) ink.first_row = y;
        ink.last_row = std::max(ink.last_row, y);
      }
  return ink;
}

TEST_P(ColourListDialogTest, TextShowsWholeBetweenTheBoxBorderAndItsArrow) {
  auto* dialog = open_colour();
  auto& entry = *dialog->Combo1.get_entry();
  if (GetParam() >= 0) dialog->Combo1.set_active(GetParam());
  // Away from the box, whose text cursor would be ink beside the text's own.
  bool painted = false;
  auto painting = dialog->get_frame_clock()->signal_paint().connect([&] { painted = true; });
  dialog->Command1.grab_focus();
  run_main_loop_until([&] { return painted; });
  painting.disconnect();
  ASSERT_TRUE(painted);
  // What the focus coming in selected shows plain once it has left.
  int from = 0, to = 0;
  EXPECT_FALSE(entry.get_selection_bounds(from, to)) << "selected " << from << " to " << to;

  // The box keeps the size its dialog gives it, 975 x 315 twips.
  auto box = dialog->Combo1.get_allocation();
  EXPECT_EQ(std::pair(box.get_width(), box.get_height()), std::pair(65, 21));
  auto* arrow = dynamic_cast<Gtk::ToggleButton*>(entry.get_next_sibling());
  ASSERT_NE(arrow, nullptr);
  Gtk::Widget& line = *Glib::wrap(GTK_WIDGET(gtk_editable_get_delegate(GTK_EDITABLE(entry.gobj()))));
  graphene_rect_t field, text_area, button;
  for (auto [widget, bounds] :
       {std::pair<Gtk::Widget*, graphene_rect_t*>{&entry, &field}, {&line, &text_area}, {arrow, &button}})
    ASSERT_TRUE(gtk_widget_compute_bounds(widget->gobj(), GTK_WIDGET(dialog->client().gobj()), bounds));
  const int left = int(field.origin.x), arrow_left = int(button.origin.x), arrow_right = arrow_left + button.size.width;
  const int top = int(text_area.origin.y), bottom = top + int(text_area.size.height);

  Rendering drawn(dialog->client());
  const std::uint32_t ground = drawn.at(int(text_area.origin.x), top);
  auto [first, last, ignored_top, ignored_bottom] = inked(drawn, left, arrow_left, top, bottom, ground);
  ASSERT_GE(first, 0) << "no text drawn";
  // Past the border a column of the box's own ground, and one again before the arrow.
  EXPECT_GT(first, left + 1);
  EXPECT_LT(last, arrow_left - 1);
  // As wide as the whole text is in the box's font, less a faint column at
  // each end: a glyph cut off would narrow it, the cursor widen it.
  Pango::Rectangle ink, logical;
  line.create_pango_layout(text())->get_pixel_extents(ink, logical);
  EXPECT_LE(logical.get_width(), int(text_area.size.width));
  EXPECT_GE(last - first + 1, ink.get_width() - 2);
  EXPECT_LE(last - first + 1, ink.get_width());
  // In the middle of the box's height, as its font's line is, not against a border.
  auto [ignored_first, ignored_last, ink_top, ink_bottom] =
      inked(drawn, first, last + 1, int(field.origin.y) + 1, int(field.origin.y + field.size.height) - 1, ground);
  const double box_middle = field.origin.y + field.size.height / 2, line_middle = (ink_top + ink_bottom + 1) / 2.0;
  EXPECT_NEAR(line_middle, box_middle, 2.0) << "ink from row " << ink_top << " to " << ink_bottom;
  // The arrow is drawn in its button, which still opens the list.
  auto [arrow_first, arrow_last, arrow_top, arrow_bottom] =
      inked(drawn, arrow_left, arrow_right, top, bottom, drawn.at(arrow_left + 1, top));
  EXPECT_GT(arrow_first, arrow_left);
  EXPECT_LT(arrow_last, arrow_right - 1);
  click(*arrow);
  run_main_loop_until([&] { return dialog->Combo1.property_popup_shown().get_value(); });
  EXPECT_TRUE(dialog->Combo1.property_popup_shown().get_value());
  dialog->Combo1.popdown();
  EXPECT_EQ(entry.get_text().raw(), text());
}

INSTANTIATE_TEST_SUITE_P(Texts, ColourListDialogTest, testing::Range(-1, int(std::size(kColours))),
                         [](const auto& info) {
                           return std::string(info.param < 0 ? "Prompt" : kColours[info.param].name);
                         });

TEST_F(DialogTest, AppliedColourIsPaintedWhereNothingCoversTheWindowAndThroughTheBanner) {
  // A pixel that the banner picture leaves transparent.
  auto banner = picture("titulo1.gif");
  std::vector<std::uint32_t> banner_pixels(size_t(banner->get_width()) * banner->get_height());
  banner->download(reinterpret_cast<guchar*>(banner_pixels.data()), banner->get_width() * 4);
  int clear = 0;
  while (clear < int(banner_pixels.size()) && banner_pixels[clear] >> 24 != 0) ++clear;
  ASSERT_LT(clear, int(banner_pixels.size()));

  auto* dialog = open_colour();
  dialog->Combo1.set_active(11);
  aceptar(dialog->Command1);
  ASSERT_TRUE(wait_for_frame(*form));
  Rendering drawn(form->client());
  // Left of and below the browser panes no control lies.
  EXPECT_EQ(drawn.at(5, 720), 0x8080FFu);
  auto at_banner = form->Image7.get_allocation();
  EXPECT_EQ(drawn.at(at_banner.get_x() + clear % banner->get_width(), at_banner.get_y() + clear / banner->get_width()),
            0x8080FFu);
}

// ---- Title banner ----

struct BannerChoice {
  Gtk::CheckButton Form5::*before;  // selected first, in the other container or the same one
  Gtk::CheckButton Form5::*option;
  const char* option_name;
  const char* preview;
  const char* banner;  // the main window's banner left shown
};

// clang-format off
const BannerChoice kBannerChoices[] = {
    {&Form5::Option2, &Form5::Option1, "Option1", "Image3", "Image7"},
    {&Form5::Option3, &Form5::Option1, "Option1", "Image3", "Image7"},
    {&Form5::Option1, &Form5::Option2, "Option2", "Image1", "Image6"},
    {&Form5::Option3, &Form5::Option2, "Option2", "Image1", "Image6"},
    {&Form5::Option1, &Form5::Option3, "Option3", "Image2", "Image5"},
    {&Form5::Option2, &Form5::Option3, "Option3", "Image2", "Image5"},
};
// clang-format on

std::string previews(const Form5& d) {
  return shown({{"Image1", &d.Image1}, {"Image2", &d.Image2}, {"Image3", &d.Image3}});
}
std::string options(const Form5& d) {
  return selected({{"Option1", &d.Option1}, {"Option2", &d.Option2}, {"Option3", &d.Option3}});
}

TEST_F(DialogTest, TitleOptionIsExclusiveAcrossContainersAndSetsPreviewAndBanner) {
  auto* dialog = open_title();
  for (const auto& c : kBannerChoices) {
    SCOPED_TRACE(c.option_name);
    click_option(dialog->*c.before);
    click_option(dialog->*c.option);
    EXPECT_EQ(options(*dialog), c.option_name);
    EXPECT_EQ(previews(*dialog), c.preview);
    EXPECT_EQ(banners(*form), c.banner);
  }
}

TEST_F(DialogTest, TitleClickWhereOption3OverlapsOption2GoesToOption3) {
  auto* dialog = open_title();
  auto option2 = dialog->Option2.get_allocation();
  auto option3 = dialog->Option3.get_allocation();
  ASSERT_LT(option3.get_x(), option2.get_x() + option2.get_width());
  auto* hit = dialog->client().pick((option3.get_x() + option2.get_x() + option2.get_width()) / 2.0,
                                    option3.get_y() + option3.get_height() / 2.0);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == &dialog->Option3 || hit->is_ancestor(dialog->Option3));
}

TEST_F(DialogTest, TitleDialogOpensOnAceptarAndOnlyClosesLeavingTheLastBanner) {
  auto* dialog = open_title();
  EXPECT_EQ(dialog->get_focus(), &dialog->Command1);
  EXPECT_EQ(options(*dialog), "");
  EXPECT_EQ(previews(*dialog), "");
  auto option3 = dialog->Option3.get_allocation();
  EXPECT_EQ(std::tuple(option3.get_x(), option3.get_y(), option3.get_width(), option3.get_height()),
            std::tuple(312, 48, 161, 17));
  auto command1 = dialog->Command1.get_allocation();
  EXPECT_EQ(std::tuple(command1.get_x(), command1.get_y(), command1.get_width(), command1.get_height()),
            std::tuple(192, 216, 177, 49));

  click_option(dialog->Option2);
  EXPECT_EQ(open_title(), dialog);
  EXPECT_EQ(options(*dialog), "Option2");
  aceptar(dialog->Command1);
  EXPECT_EQ(form->title_dialog(), nullptr);
  EXPECT_EQ(banners(*form), "Image6");

  dialog = open_title();
  EXPECT_EQ(options(*dialog), "");
  EXPECT_EQ(previews(*dialog), "");
  click_option(dialog->Option3);
  close_box(*dialog);
  EXPECT_EQ(banners(*form), "Image5");
}

// ---- Captions ----

TEST_F(DialogTest, EveryCaptionReadsWholeInItsTitleBar) {
  std::vector<std::pair<const char*, Gtk::Window*>> windows{{"Form1", form.get()}};
  form->menu("MENU_VER")->activate();
  windows.emplace_back("MENU_VER", form->history_dialog());
  for (const auto& d : kDialogs) {
    form->menu(d.menu)->activate();
    windows.emplace_back(d.menu, d.dialog_of(*form));
  }
  for (auto [name, window] : windows) {
    SCOPED_TRACE(name);
    ASSERT_NE(window, nullptr);
    auto* title_bar = dynamic_cast<Gtk::HeaderBar*>(window->get_titlebar());
    ASSERT_NE(title_bar, nullptr);
    auto* caption = dynamic_cast<Gtk::Label*>(title_bar->get_title_widget());
    ASSERT_NE(caption, nullptr);
    run_main_loop_until([&] { return caption->get_width() > 0; });
    EXPECT_EQ(caption->get_text(), window->get_title());
    EXPECT_FALSE(pango_layout_is_ellipsized(caption->get_layout()->gobj()));
    int text_width, text_height;
    caption->get_layout()->get_pixel_size(text_width, text_height);
    EXPECT_LE(text_width, caption->get_width());

    // As drawn: the caption's ink spans as wide as the whole caption's would.
    Pango::Rectangle ink, logical;
    caption->create_pango_layout(window->get_title())->get_pixel_extents(ink, logical);
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(caption->gobj()), GTK_WIDGET(title_bar->gobj()), &bounds));
    Rendering drawn(*title_bar);
    const int left = int(bounds.origin.x), top = int(bounds.origin.y);
    const std::uint32_t ground = drawn.at(left, top);
    int first = -1, last = -1;
    for (int x = left; x < int(bounds.origin.x + bounds.size.width); ++x)
      for (int y = top; y < int(bounds.origin.y + bounds.size.height); ++y)
        if (contrast(drawn.at(x, y), ground) > 48) {
          if (first < 0) first = x;
          last = x;
        }
    // Less a faint column at each end, where the ink's box rounds out to whole pixels.
    EXPECT_GE(last - first + 1, ink.get_width() - 2);
  }
}

// ---- About and credits ----

// The family that the label's font comes out as: the first of its list that
// is installed.
std::string family_drawn(ClippedLabel& label, const char* font) {
  auto loaded = label.get_pango_context()->load_font(Pango::FontDescription(font));
  return loaded ? loaded->describe().get_family().raw() : "";
}

bool installed(ClippedLabel& label, const char* family) {
  for (const auto& installed : label.get_pango_context()->list_families())
    if (installed->get_name() == family) return true;
  return false;
}

// The words of the label's text that do not lie whole inside the label above
// the given height, and the families its runs are drawn in.
std::pair<std::vector<std::string>, std::set<std::string>> hidden_words_and_families(const ClippedLabel& label,
                                                                                     int visible_height) {
  std::vector<std::string> hidden;
  auto layout = label.layout();
  std::string text = layout->get_text();
  for (size_t start = 0; (start = text.find_first_not_of(" \n", start)) != std::string::npos;) {
    size_t end = std::min(text.find_first_of(" \n", start), text.size());
    auto first = layout->index_to_pos(int(start));
    auto last = layout->index_to_pos(g_utf8_find_prev_char(text.data(), text.data() + end) - text.data());
    if (first.get_y() != last.get_y() || first.get_x() < 0 ||
        last.get_x() + last.get_width() > label.get_width() * PANGO_SCALE ||
        last.get_y() + last.get_height() > visible_height * PANGO_SCALE)
      hidden.push_back(text.substr(start, end - start));
    start = end;
  }
  std::set<std::string> families;
  PangoLayoutIter* iter = pango_layout_get_iter(const_cast<PangoLayout*>(layout->gobj()));
  do {
    if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) {
      PangoFontDescription* described = pango_font_describe(run->item->analysis.font);
      families.insert(pango_font_description_get_family(described));
      pango_font_description_free(described);
    }
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return {hidden, families};
}

TEST_F(DialogTest, AboutAndCreditsShowEveryWordInTheirFontWhereTheLabelIsSeen) {
  auto* about = open("MENU_ACERCA", &Form1::about_dialog);
  EXPECT_EQ(about->Label1.shown_text(),
            "Norvex explorer es un navegador de internet con el que podrás buscar las páginas de internet que "
            "quieras y además podrás ver dos páginas a la vez.");
  // The label reaches below the client area, which cuts it off.
  EXPECT_EQ(about->Label1.get_allocation().get_y() + about->Label1.get_allocation().get_height(), 177);
  EXPECT_LT(about->client().get_height(), 177);

  auto* credits = open("MENU_CREADO", &Form1::credits_dialog);
  EXPECT_EQ(credits->Label1.shown_text(), "Navegador web creado por:" + std::string(42, ' ') + "Irene Soler Castañeda" +
                                              std::string(17, ' ') + "2º B Bachillerato");
  // The runs of spaces put the name and the group on lines of their own.
  EXPECT_EQ(credits->Label1.layout()->get_text(),
            "Navegador web creado por:\nIrene Soler Castañeda\n2º B Bachillerato");

  for (auto [dialog, label, client, font, points] :
       {std::tuple<Gtk::Window*, ClippedLabel*, TwipCanvas*, const char*, double>{
            about, &about->Label1, &about->client(), Form6::kFont, 14.25},
        {credits, &credits->Label1, &credits->client(), Form7::kFont, 15.75}}) {
    SCOPED_TRACE(font);
    const Pango::FontDescription described(font);
    EXPECT_EQ(described.get_family(), "Maiandra GD,Gillius ADF");
    EXPECT_EQ(described.get_weight(), Pango::Weight::BOLD);
    EXPECT_EQ(described.get_style(), Pango::Style::ITALIC);
    EXPECT_EQ(described.get_size(), int(points * PANGO_SCALE));
    const std::string family = installed(*label, "Maiandra GD") ? "Maiandra GD" : "Gillius ADF";
    EXPECT_EQ(family_drawn(*label, font), family);

    auto seen = label->get_allocation();
    auto [hidden, families] =
        hidden_words_and_families(*label, std::min(seen.get_height(), client->get_height() - seen.get_y()));
    EXPECT_EQ(hidden, std::vector<std::string>{});
    EXPECT_EQ(families, std::set<std::string>{family});

    // As drawn: every line has ink on the client area within its own rows.
    Rendering drawn(*dialog);
    graphene_point_t origin{0, 0}, client_at;
    ASSERT_TRUE(gtk_widget_compute_point(GTK_WIDGET(client->gobj()), GTK_WIDGET(dialog->gobj()), &origin, &client_at));
    auto at = [&](int x, int y) { return drawn.at(int(client_at.x) + x, int(client_at.y) + y); };
    const std::uint32_t ground = at(1, 1);
    auto lines = const_cast<Pango::Layout&>(*label->layout()).get_iter();
    int line = 0;
    do {
      Pango::Rectangle ink, logical;
      lines.get_line_extents(ink, logical);
      const int top = seen.get_y() + logical.get_y() / PANGO_SCALE;
      const int bottom = seen.get_y() + (logical.get_y() + logical.get_height()) / PANGO_SCALE;
      SCOPED_TRACE(testing::Message() << "line " << line++ << " rows " << top << " to " << bottom);
      ASSERT_LE(bottom, client->get_height());
      int inked = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = seen.get_x(); x < seen.get_x() + seen.get_width(); ++x) inked += contrast(at(x, y), ground) > 96;
      EXPECT_GT(inked, 0);
    } while (lines.next_line());
  }
}

}  // namespace
