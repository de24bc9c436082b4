// The main window's panes on the real engine, driven as a user drives them,
// where their requests used to get stuck: a forward with nowhere to go, an
// address the engine will not fetch, and a long random walk of both panes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/message_panel.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

class PaneRequestsTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    server.page("/enlace.html", whole_page_link("/mueve.html"));
    server.page("/segunda.html", "<title>Segunda</title>");
    // A page that sends itself on, as a page's timer does.
    server.page("/mueve.html",
                "<title>Mueve</title><script>setTimeout(() => location.href = '/fin.html', 1000)</script>");
    server.page("/fin.html", "<title>Fin</title>");
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
    form->set_title(title);
  }

  bool box_shows(AddressBox& box, const std::string& location) {
    run_main_loop_until([&] { return box.get_text().raw() == location; }, kWait);
    return box.get_text().raw() == location;
  }

  // Pane 1 lies at the left of the client area in both layouts.
  void click_in_pane1() { click_window_at(title, 1, 200, 400); }

  const std::string title = "Norvex paneles " + std::to_string(getpid());
};

// The print dialogs on screen; each is cancelled, as a user cancels it, when
// counted, once it is seen to be modal to nothing and to belong to `main`.
// A dialog may run in a loop of its own, so they are counted from a timer.
struct PrintDialogs {
  explicit PrintDialogs(Gtk::Window& main) : main(main.gobj()) {}
  GtkWindow* main;
  int seen = 0;
  int beside_main = 0;  // of those seen, not modal and transient for the main window
  guint timer = g_timeout_add(50, &PrintDialogs::look, this);
  ~PrintDialogs() { g_source_remove(timer); }
  static gboolean look(gpointer data) {
    auto* self = static_cast<PrintDialogs*>(data);
    // Through the toolkit's own list: a wrapper would outlive the dialog,
    // which is destroyed once it is answered.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
      auto* window = GTK_WIDGET(item->data);
      if (gtk_widget_get_visible(window) && g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog")) {
        ++self->seen;
        self->beside_main +=
            !gtk_window_get_modal(GTK_WINDOW(window)) && gtk_window_get_transient_for(GTK_WINDOW(window)) == self->main;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        G_GNUC_END_IGNORE_DEPRECATIONS
      }
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
  }
};

// The print dialog on screen, if any.
GtkWidget* shown_print_dialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* shown = nullptr;
  for (GList* item = windows; item && !shown; item = item->next)
    if (gtk_widget_get_visible(GTK_WIDGET(item->data)) &&
        g_str_equal(G_OBJECT_TYPE_NAME(item->data), "GtkPrintUnixDialog"))
      shown = GTK_WIDGET(item->data);
  g_list_free(windows);
  return shown;
}

// A page may print once for each click of the user's, never by itself: a
// page printing in a loop would bring the dialog back each time it closes.
TEST_F(PaneRequestsTest, APagePrintsOnlyOnceForEachClickOfTheUser) {
  server.page("/imprime.html",
              "<title>Imprime</title><button id='b' style='position:fixed;inset:0'>imprimir</button><script>"
              "print();"
              "setTimeout(() => { print(); document.title = 'Lista'; }, 500);"
              "b.onclick = () => { print(); print(); print(); document.title = 'Hecho'; };"
              "</script>");
  PrintDialogs dialogs(*form);
  ASSERT_TRUE(ir(pane(1), server.url("/imprime.html")));
  // A page's print is answered before its script goes on: each title comes
  // after the prints before it, and a dialog, if any, is open by then.
  ASSERT_TRUE(shows(*form->WebBrowser1, "Lista"));
  PrintDialogs::look(&dialogs);
  EXPECT_EQ(dialogs.seen, 0) << "the page printed by itself";
  click_in_pane1();
  run_main_loop_until([&] { return title_of(*form->WebBrowser1) == "Hecho"; }, kWait);
  EXPECT_EQ(title_of(*form->WebBrowser1), "Hecho");
  PrintDialogs::look(&dialogs);
  EXPECT_EQ(dialogs.seen, 1) << "one click, but not one print dialog";
  EXPECT_EQ(dialogs.beside_main, 1) << "the print dialog is modal, or not the main window's";
  EXPECT_TRUE(form->get_sensitive());
}

// The dialog of a page's print leaves with the page, unanswered.
TEST_F(PaneRequestsTest, APrintDialogGoesWithItsPage) {
  server.page("/imprime.html",
              "<title>Imprime</title><button id='b' style='position:fixed;inset:0'>imprimir</button><script>"
              "b.onclick = () => { print(); document.title = 'Hecho'; };</script>");
  ASSERT_TRUE(ir(pane(1), server.url("/imprime.html"), "Imprime"));
  click_in_pane1();
  run_main_loop_until([] { return shown_print_dialog() != nullptr; }, kWait);
  ASSERT_NE(shown_print_dialog(), nullptr) << "the click opened no print dialog";
  ASSERT_TRUE(ir(pane(1), server.url("/segunda.html"), "Segunda"));
  run_main_loop_until([] { return shown_print_dialog() == nullptr; }, kWait);
  EXPECT_EQ(shown_print_dialog(), nullptr) << "the print dialog outlived its page";
}

// Stopping a page's messages stops its print requests too, clicks or not.
TEST_F(PaneRequestsTest, APageWhoseMessagesTheUserStoppedPrintsNoMore) {
  server.page("/callada.html",
              "<title>Imprime</title><button id='b' style='position:fixed;inset:0'>imprimir</button><script>"
              "let avisada = false;"
              "b.onclick = () => {"
              "  if (!avisada) { avisada = true; alert('uno'); alert('dos'); document.title = 'Callada'; }"
              "  else { print(); document.title = 'Pedida'; }"
              "};"
              "</script>");
  PrintDialogs dialogs(*form);
  ASSERT_TRUE(ir(pane(1), server.url("/callada.html"), "Imprime"));
  click_in_pane1();
  // "Aceptar" on each message, ticking the box that stops the page once offered.
  run_main_loop_until(
      [&] {
        if (auto* dialog = shown_message_panel()) {
          dialog->Silence.set_active(dialog->Silence.get_visible());
          EXPECT_TRUE(wait_until_ready(*dialog));
          click(dialog->Accept);
        }
        return title_of(*form->WebBrowser1) == "Callada";
      },
      kWait);
  ASSERT_EQ(title_of(*form->WebBrowser1), "Callada");
  click_in_pane1();
  // After the print it asked for, whose answer it waits for.
  ASSERT_TRUE(shows(*form->WebBrowser1, "Pedida"));
  PrintDialogs::look(&dialogs);
  EXPECT_EQ(dialogs.seen, 0) << "a page the user stopped printed after a click";
}

TEST_F(PaneRequestsTest, AForwardWithNowhereToGoLeavesThePaneWorking) {
  ASSERT_TRUE(ir(pane(1), server.url("/enlace.html"), "Enlace"));
  ASSERT_TRUE(ir(pane(1), server.url("/segunda.html"), "Segunda"));
  click(form->Command3);
  ASSERT_TRUE(shows(*form->WebBrowser1, "Enlace"));
  ASSERT_TRUE(wait_for_frame(*form));
  // Following the link leaves nothing ahead, though the button stays on.
  click_in_pane1();
  ASSERT_TRUE(shows(*form->WebBrowser1, "Mueve"));
  ASSERT_TRUE(form->Command4.get_sensitive());
  click(form->Command4);

  // The page's own move still happens, and the box follows it.
  EXPECT_TRUE(shows(*form->WebBrowser1, "Fin")) << title_of(*form->WebBrowser1);
  EXPECT_TRUE(box_shows(form->Text1, server.url("/fin.html"))) << form->Text1.get_text();
  EXPECT_TRUE(ir(pane(1), server.url("/segunda.html"), "Segunda"));
}

TEST_F(PaneRequestsTest, AnAddressTheEngineWillNotFetchShowsItsProblemWhereTheUserAsked) {
  ASSERT_TRUE(ir(pane(2), "127.0.0.1:9/x", "Dirección no permitida", "http://127.0.0.1:9/x"));
  auto text = script(*form->WebBrowser2, "document.body.innerText", kWait);
  EXPECT_NE(text.find("http://127.0.0.1:9/x"), std::string::npos) << text;
  // Trying again gives the same answer, and the pane goes on working.
  int landed = 0;
  auto landing =
      form->WebBrowser2->signal_NavigateComplete2().connect([&](engine::Browser&, const Glib::ustring&) { ++landed; });
  click(form->Command9);
  run_main_loop_until([&] { return landed > 0; }, kWait);
  landing.disconnect();
  EXPECT_GT(landed, 0) << "the refresh went nowhere";
  EXPECT_TRUE(shows(*form->WebBrowser2, "Dirección no permitida"));
  EXPECT_TRUE(ir(pane(2), server.url("/segunda.html"), "Segunda"));
}

// A page that rewrites its address again and again does not take away what
// the user is typing into the box.
TEST_F(PaneRequestsTest, APageRewritingItsAddressLeavesTheUsersTypingAlone) {
  server.page("/reescribe.html",
              "<title>Reescribe</title><script>let n = 0;"
              "setInterval(() => history.replaceState(null, '', '#' + ++n), 50)</script>");
  form->Text1.set_text(server.url("/reescribe.html"));
  click(form->Command1);
  run_main_loop_until([&] { return form->Text1.get_text().raw().starts_with(server.url("/reescribe.html#")); }, kWait);
  ASSERT_TRUE(form->Text1.get_text().raw().starts_with(server.url("/reescribe.html#"))) << form->Text1.get_text();
  form->Text1.grab_focus();
  form->Text1.set_text("");
  // Real keys, to the window under the pointer.
  xdotool({"mousemove", "--window", window_named(title), "700", "600"});
  xdotool({"type", "--delay", "30", "mibanco.es"});
  run_main_loop_until([&] { return form->Text1.get_text() == "mibanco.es"; }, kWait);
  // The page rewrites its address twice more while the user is in the box.
  for (int rewrite = 0; rewrite < 2; ++rewrite) {
    const auto location = form->WebBrowser1->LocationURL();
    run_main_loop_until([&] { return form->WebBrowser1->LocationURL() != location; }, kWait);
    ASSERT_NE(form->WebBrowser1->LocationURL(), location) << "the page stopped rewriting its address";
  }
  EXPECT_EQ(form->Text1.get_text(), "mibanco.es");
  // Once the user leaves the box, it follows the page again.
  form->Command2.grab_focus();
  run_main_loop_until([&] { return form->Text1.get_text().raw().starts_with(server.url("/reescribe.html#")); }, kWait);
  EXPECT_TRUE(form->Text1.get_text().raw().starts_with(server.url("/reescribe.html#"))) << form->Text1.get_text();
}

// A few hundred of a user's actions in both panes, at a user's pace and
// faster, with good and failing addresses, dead buttons, links, pages that
// move themselves or ask without end, and layout switches; afterwards each
// pane still loads, and no message is left.
TEST_F(PaneRequestsTest, ARandomWalkOfBothPanesLeavesThemWorking) {
  server.page("/a.html", "<title>A</title>");
  server.page("/b.html", "<title>B</title>");
  server.page("/pregunta.html",
              "<title>Pregunta</title><script>setTimeout(() => { for (;;) alert('Otra'); })</script>");
  server.hang("/lenta.html");
  // clang-format off
  const std::vector<std::string> addresses = {
      server.url("/a.html"), server.url("/b.html"), server.url("/enlace.html"), server.url("/mueve.html"),
      server.url("/lenta.html"), server.host() + "/segunda.html", "127.0.0.1:9/x", "http://127.0.0.1:1/",
      "", "http://[::1", server.url("/a.html#abajo"), server.url("/pregunta.html")};
  // clang-format on
  std::vector<PaneControls> panes = {pane(1), pane(2)};
  std::mt19937 random(20261213);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int step = 0; step < 300 && !HasFailure(); ++step) {
    auto& pane = panes[pick(2)];
    switch (pick(9)) {
      case 0:
      case 1:
        // Typed, then "Ir", whether the pane gets anywhere or not.
        pane.box.set_text(addresses[pick(addresses.size())]);
        click(pane.go);
        break;
      case 2:
        if (pane.back.get_sensitive()) click(pane.back);
        break;
      case 3:
        if (pane.forward.get_sensitive()) click(pane.forward);
        break;
      case 4: click(pane.refresh); break;
      case 5: click(pane.stop); break;
      case 6: click_in_pane1(); break;
      case 7: form->menu(pick(2) ? "MENU_DOS" : "MENU_NORMAL")->activate(); break;
      case 8: break;
    }
    run_main_loop_for(static_cast<int>(pick(4) * pick(200)));
  }
  form->menu("MENU_DOS")->activate();
  for (const auto& pane : panes) EXPECT_TRUE(ir(pane, server.url("/fin.html"), "Fin"));
  EXPECT_EQ(shown_message_panel(), nullptr) << "a message outlived its page";
}

}  // namespace
