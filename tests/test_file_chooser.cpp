// A page's request for the user's files, in pane 1 of the main window on the
// real engine, while pane 2 shows a page of its own: the chooser opens only
// for the user's own click or key in the page, beside the window and not over
// it, and goes with its page. A page's print asks the same way.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/form1.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

// Beacons of the page: /eligio when it was given a file, whose name it then
// shows as its title, /cancelado when it
// learnt that none comes, /pide just before it asks.
#define BEACONS                                                                              \
  "f.onchange = () => { fetch('/eligio'); document.title = 'Elegido ' + f.files[0].name; };" \
  "f.addEventListener('cancel', () => fetch('/cancelado'));"

// The file input under a label over the whole page: a click anywhere asks for a file.
const char* const kChoosesOnClick =
    "<title>Elige</title><input type=file id=f><label for=f style='position:fixed;inset:0'>elegir</label>"
    "<script>" BEACONS "</script>";
// A click anywhere, on something else, and the page asks for a file 700 ms later.
const char* const kChoosesLater =
    "<title>Tarda</title><input type=file id=f><button id=b style='position:fixed;inset:0'>otra cosa</button>"
    "<script>" BEACONS "b.onclick = () => setTimeout(() => { fetch('/pide'); f.click(); }, 700);</script>";

// The file input has the page's keyboard once the user clicks the page; the
// page asks for a file itself at the key "a".
const char* const kChoosesOnKeys =
    "<title>Teclas</title><input type=file id=f><script>" BEACONS
    "document.onclick = () => f.focus();"
    "addEventListener('keydown', e => { if (e.key == 'a') { fetch('/pide'); f.click(); } });</script>";

// A click anywhere, and the page asks for a file a moment later, well within
// what a user's click allows.
const char* const kChoosesSoon =
    "<title>Pronto</title><input type=file id=f><button id=b style='position:fixed;inset:0'>otra cosa</button>"
    "<script>" BEACONS "b.onclick = () => setTimeout(() => { fetch('/pide'); f.click(); }, 300);</script>";

// As kChoosesOnClick, and the page moves on by itself a second after the click.
const char* const kChoosesAndMovesOn =
    "<title>Sigue</title><input type=file id=f><label for=f style='position:fixed;inset:0'>elegir</label>"
    "<script>" BEACONS "f.onclick = () => setTimeout(() => location.href = '/despues.html', 1000);</script>";

// As kChoosesLater, with a print instead.
const char* const kPrintsLater =
    "<title>Imprime</title><button id=b style='position:fixed;inset:0'>otra cosa</button>"
    "<script>b.onclick = () => setTimeout(() => { fetch('/pide'); print(); }, 700);</script>";

// Watches the program's windows for any besides the main window: the
// chooser is one of the toolkit's windows.
class OtherWindows {
 public:
  explicit OtherWindows(Gtk::Window& main) : main_(main.gobj()) {
    handler_ = g_signal_connect_swapped(
        gtk_window_get_toplevels(), "items-changed",
        G_CALLBACK(+[](OtherWindows* self) { self->appeared_ |= self->shown() != nullptr; }), this);
  }
  ~OtherWindows() { g_signal_handler_disconnect(gtk_window_get_toplevels(), handler_); }
  OtherWindows(const OtherWindows&) = delete;
  OtherWindows& operator=(const OtherWindows&) = delete;

  // The first window of the program's other than the main window, if any.
  GtkWindow* shown() const {
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
      auto* window = GTK_WINDOW(g_list_model_get_item(windows, i));
      g_object_unref(window);
      if (GTK_WIDGET(window) != GTK_WIDGET(main_)) return window;
    }
    return nullptr;
  }
  // Whether one came at any moment of the watch.
  bool appeared() const { return appeared_ || shown(); }

  GtkWindow* wait_shown() {
    run_main_loop_until([&] { return shown() && gtk_widget_get_mapped(GTK_WIDGET(shown())); }, kWait);
    return shown();
  }
  bool wait_gone(int bound_ms = kWait) {
    run_main_loop_until([&] { return !shown(); }, bound_ms);
    return !shown();
  }

 private:
  GtkWindow* main_;
  gulong handler_;
  bool appeared_ = false;
};

// The text of every label and text box in the window, underlines as written.
void texts_in(GtkWidget* widget, std::string& out) {
  if (GTK_IS_LABEL(widget)) out += std::string(gtk_label_get_label(GTK_LABEL(widget))) + "\n";
  if (GTK_IS_EDITABLE(widget)) out += std::string(gtk_editable_get_text(GTK_EDITABLE(widget))) + "\n";
  for (auto* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
    texts_in(child, out);
}

class FileChooserTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    server.page("/normal.html", "<title>Normal</title><p>Una página como otra cualquiera.</p>");
    server.page("/despues.html", "<title>Después</title>");
    server.page("/elige.html", kChoosesOnClick);
    server.page("/tarda.html", kChoosesLater);
    server.page("/teclas.html", kChoosesOnKeys);
    server.page("/pronto.html", kChoosesSoon);
    server.page("/sigue.html", kChoosesAndMovesOn);
    server.page("/imprime-tarde.html", kPrintsLater);
    for (const char* beacon : {"/eligio", "/cancelado", "/pide"}) server.page(beacon, "");
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
    form->menu("MENU_DOS")->activate();
    ASSERT_TRUE(ir(pane(2), server.url("/normal.html"), "Normal"));
    run_main_loop_until([&] { return form->get_mapped(); }, kWait);
    windows = std::make_unique<OtherWindows>(*form);
    form->set_title(title);
  }

  // Where a point of the widget lies in its window, as xdotool counts it.
  std::vector<std::string> at(Gtk::Widget& widget, double x, double y) {
    graphene_point_t point{float(x), float(y)}, in_window;
    EXPECT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(form->gobj()), &point, &in_window));
    double surface_x, surface_y;
    gtk_native_get_surface_transform(GTK_NATIVE(form->gobj()), &surface_x, &surface_y);
    return {std::to_string(int(in_window.x + surface_x)), std::to_string(int(in_window.y + surface_y))};
  }

  // The user types into pane 2's box, as far as its end: the keys of the
  // text, which has no Shift, a few at a time.
  void type_in_pane_2(const std::string& text, int delay_ms) {
    click_with_pointer(pane(2).box);
    ASSERT_TRUE(form->get_focus() && form->get_focus()->is_ancestor(pane(2).box)) << "the click missed the box";
    xdotool({"key", "End"});
    xdotool({"type", "--delay", std::to_string(delay_ms), text});
  }

  // Waits until pane 2's box holds the text.
  bool box_2_holds(const std::string& text) {
    run_main_loop_until([&] { return pane(2).box.get_text().raw() == text; }, kWait);
    return pane(2).box.get_text().raw() == text;
  }

  // Clicks pane 1's page and waits for the chooser; gives it, or nullptr.
  GtkWindow* open_chooser() {
    auto start = std::chrono::steady_clock::now();
    click_with_pointer(pane(1).browser.widget());
    auto* chooser = windows->wait_shown();
    std::cout << "[ medida  ] the chooser on screen "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
              << " ms after the click began\n";
    return chooser;
  }

  std::unique_ptr<OtherWindows> windows;
  const std::string title = "Norvex elige " + std::to_string(getpid());
};

// What a page asks for 700 ms after a click on it.
struct LaterCase {
  const char* what;
  const char* path;
  const char* title;
};
const LaterCase kLaterCases[] = {{"a file", "/tarda.html", "Tarda"}, {"to print", "/imprime-tarde.html", "Imprime"}};

TEST_F(FileChooserTest, APageAskingLaterWhileTheUserTypesInPaneTwoOpensNothing) {
  for (const auto& c : kLaterCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ir(pane(1), server.url(c.path), c.title));
    windows = std::make_unique<OtherWindows>(*form);
    int asked = server.hits("/pide");
    const std::string start = server.url("/normal.html?");
    const std::string secret = "mi-clave-secreta-escrita-despacio-en-el-panel-dos";
    pane(2).box.set_text(start);
    click_with_pointer(pane(1).browser.widget());
    // Slow enough that the page asks while the keys are still coming.
    type_in_pane_2(secret, 40);
    EXPECT_EQ(server.hits("/pide"), asked + 1) << "the page did not ask while the user typed";
    EXPECT_TRUE(box_2_holds(start + secret)) << "the typing did not arrive whole: " << pane(2).box.get_text().raw();
    EXPECT_TRUE(nothing_happens_for(kWait / 10, [&] { return windows->appeared(); })) << "a window came";
    EXPECT_EQ(pane(2).box.get_text().raw(), start + secret);
  }
  EXPECT_EQ(server.hits("/eligio"), 0) << "the page was given a file";
}

TEST_F(FileChooserTest, TheUsersClickOpensItBesideTheWindowAndEscapeClosesItWithoutAFile) {
  ASSERT_TRUE(ir(pane(1), server.url("/elige.html"), "Elige"));
  auto* chooser = open_chooser();
  ASSERT_NE(chooser, nullptr) << "the user's click opened no chooser";
  EXPECT_EQ(std::string(gtk_window_get_title(chooser)), "Seleccionar archivo");
  EXPECT_FALSE(gtk_window_get_modal(chooser));
  EXPECT_EQ(gtk_window_get_transient_for(chooser), GTK_WINDOW(form->gobj()));
  std::string texts;
  texts_in(GTK_WIDGET(chooser), texts);
  for (const char* label : {"_Abrir", "_Cancelar"}) EXPECT_NE(texts.find(label), std::string::npos) << texts;
  EXPECT_TRUE(form->get_sensitive());

  // The window goes on as before: pane 2's box takes the user's keys. The
  // chooser moved off the box first, as a window manager would have it.
  xdotool({"windowmove", "--sync", window_named("Seleccionar archivo"), "0", "400"});
  const std::string start = server.url("/normal.html?");
  pane(2).box.set_text(start);
  type_in_pane_2("sigue-escribiendo", 5);
  EXPECT_TRUE(box_2_holds(start + "sigue-escribiendo")) << pane(2).box.get_text().raw();
  ASSERT_EQ(windows->shown(), chooser) << "typing in pane 2 closed the chooser";
  texts.clear();
  texts_in(GTK_WIDGET(chooser), texts);
  EXPECT_EQ(texts.find("sigue"), std::string::npos) << "the chooser took keys typed in pane 2: " << texts;

  // Escape in the chooser: it goes, and the page learns that no file comes.
  xdotool({"windowfocus", "--sync", window_named("Seleccionar archivo")});
  run_main_loop_until([&] { return gtk_window_is_active(chooser); }, kWait);
  xdotool({"key", "Escape"});
  EXPECT_TRUE(windows->wait_gone()) << "Escape left the chooser open";
  run_main_loop_until([&] { return server.hits("/cancelado") > 0; }, kWait);
  EXPECT_EQ(server.hits("/cancelado"), 1) << "the page was not told";
  EXPECT_EQ(server.hits("/eligio"), 0) << "the page was given a file";
}

// The keys that work an element of the page open the chooser from the file
// input; any other key the page takes opens nothing.
struct KeyCase {
  const char* key;
  bool opens;
};
const KeyCase kKeyCases[] = {{"space", true}, {"Return", true}, {"a", false}};

TEST_F(FileChooserTest, EnterOrSpaceOnTheFileInputOpensItAndNoOtherKey) {
  for (const auto& c : kKeyCases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(ir(pane(1), server.url("/teclas.html"), "Teclas"));
    windows = std::make_unique<OtherWindows>(*form);
    click_with_pointer(pane(1).browser.widget());
    ASSERT_EQ(script(pane(1).browser, "document.activeElement.id", kWait), "f") << "the input has no keyboard";
    int asked = server.hits("/pide");
    xdotool({"key", c.key});
    if (!c.opens) {
      run_main_loop_until([&] { return server.hits("/pide") > asked; }, kWait);
      ASSERT_GT(server.hits("/pide"), asked) << "the page never asked";
      EXPECT_TRUE(nothing_happens_for(kWait / 10, [&] { return windows->appeared(); })) << "a window came";
      continue;
    }
    auto* chooser = windows->wait_shown();
    ASSERT_NE(chooser, nullptr) << "the key opened no chooser";
    xdotool({"windowfocus", "--sync", window_named("Seleccionar archivo")});
    run_main_loop_until([&] { return gtk_window_is_active(chooser); }, kWait);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(windows->wait_gone()) << "Escape left the chooser open";
  }
  EXPECT_EQ(server.hits("/eligio"), 0) << "the page was given a file";
}

// A click on the window between the panes leaves the keyboard in pane 1's
// page, but it was the user's last: the page's request that follows is not
// the user's. Without it, the same request opens the chooser.
TEST_F(FileChooserTest, AClickElsewhereInTheWindowSinceTakesThePagesRightToAsk) {
  for (bool clicks_between : {false, true}) {
    SCOPED_TRACE(clicks_between ? "a click between the panes" : "the page's click alone");
    ASSERT_TRUE(ir(pane(1), server.url("/pronto.html"), "Pronto"));
    windows = std::make_unique<OtherWindows>(*form);
    auto& page = pane(1).browser.widget();
    auto& other_page = pane(2).browser.widget();
    auto in_page = at(page, page.get_width() / 2.0, page.get_height() / 2.0);
    graphene_point_t origin{0, 0}, other_left;
    ASSERT_TRUE(gtk_widget_compute_point(other_page.gobj(), page.gobj(), &origin, &other_left));
    ASSERT_GT(other_left.x, page.get_width() + 2) << "no room between the panes";
    auto between = at(page, (page.get_width() + other_left.x) / 2, page.get_height() / 2.0);
    int asked = server.hits("/pide");
    // In one go, both clicks well before the page asks.
    auto id = window_named(title);
    std::vector<std::string> clicks{"windowfocus", "--sync",   id,      "mousemove", "--window", id,
                                    in_page[0],    in_page[1], "click", "1"};
    if (clicks_between)
      for (const auto& arg : {std::string("mousemove"), std::string("--window"), id, between[0], between[1],
                              std::string("click"), std::string("1")})
        clicks.push_back(arg);
    xdotool(clicks);
    run_main_loop_until([&] { return server.hits("/pide") > asked; }, kWait);
    ASSERT_GT(server.hits("/pide"), asked) << "the page never asked";
    if (!clicks_between) {
      auto* chooser = windows->wait_shown();
      ASSERT_NE(chooser, nullptr) << "the user's click opened no chooser";
      ASSERT_TRUE(ir(pane(1), server.url("/despues.html"), "Después"));
      ASSERT_TRUE(windows->wait_gone());
      continue;
    }
    EXPECT_EQ(form->get_focus(), &page) << "the click between the panes took the keyboard from the page";
    EXPECT_TRUE(nothing_happens_for(kWait / 10, [&] { return windows->appeared(); })) << "a window came";
  }
  EXPECT_EQ(server.hits("/eligio"), 0) << "the page was given a file";
}

TEST_F(FileChooserTest, TheFileTheUserChoosesReachesThePage) {
  // Named as the program names itself: the chooser notes the file among the
  // user's recent ones under the program's name.
  if (!g_get_prgname()) g_set_prgname("org.norvex.Explorer");
  const std::string path = std::string(g_get_home_dir()) + "/carta-de-prueba.txt";
  ASSERT_TRUE(g_file_set_contents(path.c_str(), "hola", -1, nullptr));
  ASSERT_TRUE(ir(pane(1), server.url("/elige.html"), "Elige"));
  auto* chooser = open_chooser();
  ASSERT_NE(chooser, nullptr) << "the user's click opened no chooser";
  xdotool({"windowfocus", "--sync", window_named("Seleccionar archivo")});
  run_main_loop_until([&] { return gtk_window_is_active(chooser); }, kWait);
  // A path typed into the chooser's location box. GTK 4.18's box takes the
  // first Enter for the name it completed meanwhile: the user presses Enter
  // again when the chooser is still there.
  xdotool({"key", "ctrl+l"});
  xdotool({"type", "--delay", "5", path});
  // Typed over once more, as a user mends what the box's completing of the
  // folder, loaded only as the first path came, ran into.
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "--delay", "5", path});
  xdotool({"key", "Return"});
  if (!windows->wait_gone(kWait / 10)) xdotool({"key", "Return"});
  EXPECT_TRUE(windows->wait_gone()) << "the chooser stayed open";
  EXPECT_TRUE(shows(pane(1).browser, "Elegido carta-de-prueba.txt")) << title_of(pane(1).browser);
  EXPECT_EQ(server.hits("/eligio"), 1);
  g_remove(path.c_str());
}

// "Normal" lays pane 1 over pane 2: keys that still reach pane 2's page,
// which the user cannot see, open nothing.
TEST_F(FileChooserTest, ACoveredPanesPageOpensNothing) {
  ASSERT_TRUE(ir(pane(2), server.url("/teclas.html"), "Teclas"));
  click_with_pointer(pane(2).browser.widget());
  ASSERT_EQ(script(pane(2).browser, "document.activeElement.id", kWait), "f") << "the input has no keyboard";
  form->menu("MENU_NORMAL")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  xdotool({"key", "space"});
  EXPECT_TRUE(nothing_happens_for(kWait / 10, [&] { return windows->appeared(); })) << "a window came";
  EXPECT_EQ(server.hits("/eligio"), 0) << "the page was given a file";
}

TEST_F(FileChooserTest, LeavingThePageOrClosingTheProgramClosesIt) {
  ASSERT_TRUE(ir(pane(1), server.url("/elige.html"), "Elige"));
  ASSERT_NE(open_chooser(), nullptr) << "the user's click opened no chooser";
  ASSERT_TRUE(ir(pane(1), server.url("/despues.html"), "Después"));
  EXPECT_TRUE(windows->wait_gone()) << "the chooser outlived its page";

  ASSERT_TRUE(ir(pane(1), server.url("/sigue.html"), "Sigue"));
  ASSERT_NE(open_chooser(), nullptr) << "the user's click opened no chooser";
  EXPECT_TRUE(shows(pane(1).browser, "Después")) << "the page did not move on";
  EXPECT_TRUE(windows->wait_gone()) << "the chooser outlived the page that moved on";

  ASSERT_TRUE(ir(pane(1), server.url("/elige.html"), "Elige"));
  ASSERT_NE(open_chooser(), nullptr) << "the user's click opened no chooser";
  windows.reset();
  form.reset();
  drain_events();
  EXPECT_EQ(gtk_window_list_toplevels(), nullptr) << "a window outlived the program";
}

}  // namespace
