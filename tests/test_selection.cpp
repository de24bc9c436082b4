// What a middle click pastes (the primary selection) and the clipboard, while
// pages in both panes try to set them: only the user's own selection in a
// page in sight reaches the primary selection, no page writes either on its
// own, whether in sight or covered by the other pane, and no page's own
// selection ends the user's in the other pane.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/form1.h"
#include "tests/engine_pane.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

// After the toolkit's own headers, as X's macros would clash with them.
#include <gdk/x11/gdkx.h>

namespace {

// The text a clipboard of the display holds, read as another program reads
// it; none when it holds no text or does not answer in time.
std::optional<std::string> text_of(GdkClipboard* clipboard) {
  struct Read {
    bool done = false;
    std::optional<std::string> text;
  };
  auto read = std::make_shared<Read>();
  gdk_clipboard_read_text_async(
      clipboard, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Read>> read(static_cast<std::shared_ptr<Read>*>(data));
        if (char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr)) {
          (*read)->text = text;
          g_free(text);
        }
        (*read)->done = true;
      },
      new std::shared_ptr<Read>(read));
  run_main_loop_until([&] { return read->done; }, kWait);
  EXPECT_TRUE(read->done) << "the clipboard did not answer";
  return read->text;
}

GdkClipboard* primary() { return gdk_display_get_primary_clipboard(gdk_display_get_default()); }
GdkClipboard* clipboard() { return gdk_display_get_clipboard(gdk_display_get_default()); }

// A page whose script does something on a timer, and counts each time in its
// title once done: "<title> 1", "<title> 2", ...
std::string page_on_timer(const std::string& title, const std::string& body, const std::string& action) {
  return "<title>" + title + "</title><body>" + body + "<script>let times = 0; setInterval(() => { " + action +
         "; document.title = '" + title + " ' + ++times; }, 200);</script></body>";
}

// Where a point of a widget lies in its window, in the screen's pixels as
// xdotool counts them, and the window's X number.
struct WindowPoint {
  std::string window;
  int x, y;
};

WindowPoint window_point(Gtk::Widget& widget, double x, double y) {
  GtkNative* native = gtk_widget_get_native(widget.gobj());
  auto* surface = gtk_native_get_surface(native);
  graphene_point_t in_widget{float(x), float(y)}, in_native{};
  EXPECT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &in_widget, &in_native));
  double surface_x = 0, surface_y = 0;
  gtk_native_get_surface_transform(native, &surface_x, &surface_y);
  const int scale = gdk_surface_get_scale_factor(surface);
  return {std::to_string(gdk_x11_surface_get_xid(surface)), int((in_native.x + surface_x) * scale),
          int((in_native.y + surface_y) * scale)};
}

// A line of words in a page, large enough to aim at.
std::string line_of_words(const std::string& words) {
  return "<p id=texto style='font:32px monospace;margin:0;white-space:nowrap'>" + words + "</p>";
}

class SelectionTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
  }

  // The number the page's title ends in, once the title begins with this.
  static int times_of(engine::Browser& browser, const std::string& title) {
    auto shown = title_of(browser);
    if (shown.rfind(title + " ", 0) != 0) return 0;
    return std::atoi(shown.c_str() + title.size() + 1);
  }

  // Waits until the page's timer has done its work twice more.
  bool twice_more(engine::Browser& browser, const std::string& title) {
    int now = times_of(browser, title);
    run_main_loop_until([&] { return times_of(browser, title) >= now + 2; }, kWait);
    return times_of(browser, title) >= now + 2;
  }

  // The user selects all of the box with the keyboard, as a user about to
  // paste it elsewhere does: it is then the primary selection.
  void select_all_of(AddressBox& box) {
    click_with_pointer(box);
    ASSERT_TRUE(form->get_focus() && form->get_focus()->is_ancestor(box)) << "the click missed the box";
    xdotool({"key", "ctrl+a"});
    int start = 0, end = 0;
    run_main_loop_until([&] { return box.get_selection_bounds(start, end) && start == 0; }, kWait);
    ASSERT_TRUE(box.get_selection_bounds(start, end)) << "the box did not select";
    ASSERT_EQ(text_of(primary()), box.get_text().raw());
  }

  // The user double-clicks the word at x of the page's first line of words,
  // which the page then has selected.
  static void double_click_word(engine::Browser& page, int x, const std::string& word) {
    ASSERT_TRUE(wait_for_frame(page.widget()));
    auto at = window_point(page.widget(), x, 16);
    xdotool({"windowfocus", "--sync", at.window});
    xdotool({"mousemove", "--window", at.window, std::to_string(at.x), std::to_string(at.y), "click", "--repeat", "2",
             "1"});
    run_main_loop_until([&] { return selection_of(page) == word; }, kWait);
    ASSERT_EQ(selection_of(page), word) << "the user's double click did not select the word";
  }

  static std::string selection_of(engine::Browser& page) { return script(page, "String(getSelection())", kWait); }
};

// Selects the page's text again each time, as a change of its selection.
#define kSelectsAnew "getSelection().removeAllRanges(); getSelection().selectAllChildren(document.body)"
// Selects what its text field holds, anew each time.
#define kSelectsAField "campo.focus(); campo.setSelectionRange(0, 0); campo.select()"
// Copies some of its text both ways a script may try to.
#define kCopies                                                                \
  "getSelection().removeAllRanges(); getSelection().selectAllChildren(texto);" \
  "document.execCommand('copy');"                                              \
  "navigator.clipboard && navigator.clipboard.writeText('escrito por la página').catch(() => {})"

struct UnaskedCase {
  const char* name;
  const char* layout;  // the menu's command
  int page_pane;       // the pane of the page that acts on its own
  const char* action;  // what the page's script does each time
  bool in_frame;       // the action is a frame's, of another site, inside the page
};

void PrintTo(const UnaskedCase& c, std::ostream* out) { *out << c.name; }

class UnaskedPage : public SelectionTest, public testing::WithParamInterface<UnaskedCase> {};

// The user has selected the address in pane 1's box and copied it; a page
// of either pane, covered or in sight, that selects its own text or copies
// on its own changes neither, and the box keeps its selection.
TEST_P(UnaskedPage, LeavesThePrimarySelectionAndTheClipboardAsTheUserLeftThem) {
  const auto& c = GetParam();
  form->menu(c.layout)->activate();
  auto& page = pane(c.page_pane).browser;
  const std::string text = "<p id=texto>El texto de la página</p><input id=campo value='El campo de la página'>";
  if (c.in_frame) {
    // The frame tells the page each time it has acted.
    server.page("/marco.html", "<body>" + text + "<script>setInterval(() => { " + c.action +
                                   "; parent.postMessage('hecho', '*'); }, 200);</script></body>");
    server.page("/pagina.html", "<title>Pagina</title><iframe src='http://localhost:" + std::to_string(server.port()) +
                                    "/marco.html'></iframe>"
                                    "<script>let times = 0; onmessage = () => document.title = 'Pagina ' + ++times;"
                                    "</script>");
  } else {
    server.page("/pagina.html", page_on_timer("Pagina", text, c.action));
  }
  ASSERT_TRUE(ir(pane(c.page_pane), server.url("/pagina.html")));
  run_main_loop_until([&] { return times_of(page, "Pagina") > 0; }, kWait);
  ASSERT_GT(times_of(page, "Pagina"), 0) << "the page's timer does not run";

  auto& box = pane(1).box;
  ASSERT_NO_FATAL_FAILURE(select_all_of(box));
  xdotool({"key", "ctrl+c"});
  const std::string address = box.get_text().raw();
  run_main_loop_until([&] { return text_of(clipboard()) == address; }, kWait);
  ASSERT_EQ(text_of(clipboard()), address) << "the user's copy did not reach the clipboard";

  ASSERT_TRUE(twice_more(page, "Pagina"));
  EXPECT_EQ(text_of(primary()), address) << "the page took the primary selection";
  EXPECT_EQ(text_of(clipboard()), address) << "the page wrote to the clipboard";
  int start = 0, end = 0;
  EXPECT_TRUE(box.get_selection_bounds(start, end) && start == 0 && end == int(box.get_text().size()))
      << "the box lost its selection";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, UnaskedPage, testing::Values(
    UnaskedCase{"CoveredPaneSelects", "MENU_NORMAL", 2, kSelectsAnew, false},
    UnaskedCase{"PaneInSightSelects", "MENU_DOS", 2, kSelectsAnew, false},
    UnaskedCase{"PaneOfTheBoxSelects", "MENU_DOS", 1, kSelectsAnew, false},
    UnaskedCase{"CoveredPaneSelectsInAField", "MENU_NORMAL", 2, kSelectsAField, false},
    UnaskedCase{"PaneInSightSelectsInAField", "MENU_DOS", 2, kSelectsAField, false},
    UnaskedCase{"FrameInACoveredPaneSelects", "MENU_NORMAL", 2, kSelectsAnew, true},
    UnaskedCase{"FrameInAPaneInSightSelectsInAField", "MENU_DOS", 2, kSelectsAField, true},
    UnaskedCase{"CoveredPaneCopies", "MENU_NORMAL", 2, kCopies, false},
    UnaskedCase{"PaneInSightCopies", "MENU_DOS", 2, kCopies, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The user clicked into a page in sight, which has the keyboard, and did
// not select there: what the page selects by itself once the user has been
// away from the mouse and keys for a while is undone, and never reaches the
// primary selection.
TEST_F(SelectionTest, APageWithTheKeyboardSelectsNothingOnItsOwnLater) {
  form->menu("MENU_DOS")->activate();
  auto& page = pane(2).browser;
  server.page("/pagina.html", page_on_timer("Pagina",
                                            "<p>El texto de la página</p>"
                                            "<script>onmousedown = () => window.clicked = performance.now()</script>",
                                            "if (!window.clicked || performance.now() - window.clicked < 3000) return; "
                                            "getSelection().selectAllChildren(document.body)"));
  ASSERT_TRUE(ir(pane(2), server.url("/pagina.html"), "Pagina"));
  ASSERT_NO_FATAL_FAILURE(select_all_of(pane(1).box));
  const std::string address = pane(1).box.get_text().raw();
  click_with_pointer(page.widget());
  ASSERT_TRUE(page.widget().has_focus()) << "the click did not reach the page";

  ASSERT_TRUE(twice_more(page, "Pagina"));
  EXPECT_TRUE(page.widget().has_focus());
  EXPECT_EQ(selection_of(page), "") << "the page's own selection stands";
  EXPECT_EQ(text_of(primary()), address) << "the page took the primary selection";
}

struct UserCase {
  const char* name;
  enum class By { Drag, DoubleClick, SelectAllKey } by;
};

void PrintTo(const UserCase& c, std::ostream* out) { *out << c.name; }

class UserSelection : public SelectionTest, public testing::WithParamInterface<UserCase> {};

// The user's own selection in a page in sight, with the mouse or the
// keyboard, is what a middle click then pastes.
TEST_P(UserSelection, InAPageInSightIsThePrimarySelection) {
  const auto& c = GetParam();
  form->menu("MENU_DOS")->activate();
  auto& page = pane(2).browser;
  // The page names what it has selected in its title, once the user lets go
  // of the button or key.
  server.page("/texto.html",
              "<title>Texto</title><body style='margin:0'>" + line_of_words("palabras para seleccionar") +
                  "<script>onmouseup = onkeyup = () => setTimeout(() => { if (String(getSelection())) document.title = "
                  "'Seleccionado: ' + getSelection(); });"
                  "</script></body>");
  ASSERT_TRUE(ir(pane(2), server.url("/texto.html"), "Texto"));
  ASSERT_TRUE(wait_for_frame(page.widget()));
  ASSERT_NO_FATAL_FAILURE(select_all_of(pane(1).box));

  auto at = window_point(page.widget(), 5, 16);
  auto to = window_point(page.widget(), 300, 16);
  xdotool({"windowfocus", "--sync", at.window});
  using By = UserCase::By;
  if (c.by == By::Drag) {
    xdotool({"mousemove", "--window", at.window, std::to_string(at.x), std::to_string(at.y)});
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step)
      xdotool(
          {"mousemove", "--window", at.window, std::to_string(at.x + (to.x - at.x) * step / 4), std::to_string(at.y)});
    xdotool({"mouseup", "1"});
  } else if (c.by == By::DoubleClick) {
    xdotool({"mousemove", "--window", at.window, std::to_string(at.x + 20), std::to_string(at.y), "click", "--repeat",
             "2", "1"});
  } else {
    xdotool({"mousemove", "--window", at.window, std::to_string(at.x), std::to_string(at.y), "click", "1"});
    xdotool({"key", "ctrl+a"});
  }
  run_main_loop_until([&] { return title_of(page).rfind("Seleccionado: ", 0) == 0; }, kWait);
  auto title = title_of(page);
  ASSERT_EQ(title.rfind("Seleccionado: ", 0), 0u) << "the page did not see the user let go";
  const std::string selected = title.substr(std::string("Seleccionado: ").size());
  ASSERT_FALSE(selected.empty()) << "the user's " << c.name << " selected nothing";
  EXPECT_EQ(text_of(primary()), selected);
}

INSTANTIATE_TEST_SUITE_P(UserInput, UserSelection,
                         testing::Values(UserCase{"Drag", UserCase::By::Drag},
                                         UserCase{"DoubleClick", UserCase::By::DoubleClick},
                                         UserCase{"SelectAllKey", UserCase::By::SelectAllKey}),
                         [](const auto& info) { return std::string(info.param.name); });

class OtherPageSelects : public SelectionTest, public testing::WithParamInterface<const char*> {};

// The user has selected a word in pane 1's page; pane 2's page, covered or
// in sight, that selects its own text again and again neither ends the
// user's selection there nor takes the primary selection from it.
TEST_P(OtherPageSelects, TheUsersSelectionInAPageStays) {
  form->menu(GetParam())->activate();
  auto& page = pane(1).browser;
  auto& other = pane(2).browser;
  server.page("/texto.html",
              "<title>Texto</title><body style='margin:0'>" + line_of_words("palabras para seleccionar") + "</body>");
  server.page("/pagina.html", page_on_timer("Pagina", "<p>El texto de la página</p>", kSelectsAnew));
  ASSERT_TRUE(ir(pane(1), server.url("/texto.html"), "Texto"));
  ASSERT_TRUE(ir(pane(2), server.url("/pagina.html")));
  ASSERT_TRUE(twice_more(other, "Pagina"));
  ASSERT_NO_FATAL_FAILURE(double_click_word(page, 25, "palabras"));

  ASSERT_TRUE(twice_more(other, "Pagina"));
  EXPECT_EQ(selection_of(page), "palabras") << "the other page ended the user's selection";
  EXPECT_EQ(text_of(primary()), "palabras") << "the other page took the primary selection";
}

INSTANTIATE_TEST_SUITE_P(Layouts, OtherPageSelects, testing::Values("MENU_NORMAL", "MENU_DOS"));

// "Seleccionar todo" from the page's own menu, chosen a while after the
// right click that opened it, selects as the user's own selection does.
TEST(MenuSelection, SelectAllFromThePagesMenuIsThePrimarySelection) {
  LoopbackServer server;
  engine::WebKitEngine engine;
  EnginePane pane(engine);
  // The field covers the page, so that the right click is on it; the page
  // says when the menu has been open a while, and what the field selected.
  server.page("/campo.html",
              "<title>Campo</title><textarea style='position:fixed;inset:0'>lo que dice el campo</textarea>"
              "<script>const field = document.querySelector('textarea');"
              "oncontextmenu = () => setTimeout(() => document.title = 'Abierto', 1500);"
              "field.onselect = () => document.title = 'Seleccionado: ' +"
              " field.value.substring(field.selectionStart, field.selectionEnd);</script>");
  pane.browser->Navigate2(server.url("/campo.html"));
  ASSERT_TRUE(pane.shows("Campo"));
  auto* menu = right_click(pane);
  ASSERT_TRUE(menu) << "no menu opened";
  run_main_loop_until([&] { return pane.title() == "Abierto"; }, kWait);
  ASSERT_EQ(pane.title(), "Abierto");
  auto* entry = menu_entry_labelled(GTK_WIDGET(menu), "Seleccionar todo");
  ASSERT_TRUE(entry) << "no entry Seleccionar todo";
  click_with_pointer(*entry);
  run_main_loop_until([&] { return pane.title().rfind("Seleccionado: ", 0) == 0; }, kWait);
  ASSERT_EQ(pane.title(), "Seleccionado: lo que dice el campo");
  EXPECT_EQ(text_of(primary()), "lo que dice el campo");
}

// The user's own selection in a page outlasts the page's changes to the
// text around it, long after the user's click.
TEST_F(SelectionTest, TheUsersSelectionInAPageOutlastsThePagesChangesAroundIt) {
  form->menu("MENU_DOS")->activate();
  auto& page = pane(2).browser;
  // Once the user has selected, the page writes before the selection every
  // so often, which moves where it lies in the text.
  server.page("/texto.html", page_on_timer("Texto", line_of_words("unas palabras para seleccionar"),
                                           "if (String(getSelection())) texto.firstChild.insertData(0, '.')"));
  ASSERT_TRUE(ir(pane(2), server.url("/texto.html")));
  ASSERT_NO_FATAL_FAILURE(double_click_word(page, 150, "palabras"));
  // Well past the moment in which a selection is the user's doing: ten
  // changes, two seconds.
  run_main_loop_until([&] { return script(page, "texto.textContent.startsWith('.'.repeat(10))", kWait) == "true"; },
                      kWait);
  ASSERT_TRUE(twice_more(page, "Texto"));
  EXPECT_EQ(selection_of(page), "palabras") << "the user's selection was undone";
  EXPECT_EQ(text_of(primary()), "palabras");
}

}  // namespace
