// A page that tries to pass for the program, or to have its questions
// answered by a user busy with something else, on the real engine: the
// question marks itself where no page can draw, answers nothing in the
// moment it appears, and never takes the keys the user types in the box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/download_panel.h"
#include "app/message_panel.h"
#include "tests/accessible_reader.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/rendering.h"
#include "tests/web_view_support.h"

namespace {

class PageTrickTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    server.page("/despues.html", "<title>Después</title>");
    server.page("/si", "");
    server.page("/no", "");
    server.page("/informe.zip", std::string(4096, 'x'), "application/zip",
                {{"Content-Disposition", "attachment; filename=\"informe.zip\""}});
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
    form->menu("MENU_DOS")->activate();
  }

  int answered_yes() const { return server.hits("/si"); }
};

// A page that draws a question of its own, in the very colours of the real
// one, leaves its box as it is; the real question marks the box above it.
TEST_F(PageTrickTest, ARealQuestionMarksItsPanesBoxAndAPictureOfOneCannot) {
  server.page("/falsa.html",
              "<title>Falsa</title><body style='margin:0'><div style='margin:12px auto;width:420px;"
              "border:2px solid #ce5c00;background:#fcaf3e;padding:18px;font:14px sans-serif'>"
              "<b>banco.es dice:</b><p>Inicie sesión de nuevo</p><button>Cancelar</button>"
              "<button>Aceptar</button></div>");
  ASSERT_TRUE(ir(pane(1), server.url("/falsa.html"), "Falsa"));
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_LT(marked_as_asking(form->Text1), 0.01) << "a picture the page drew marked its box";

  script(pane(1).browser, "setTimeout(() => fetch(confirm('¿Seguir?') ? '/si' : '/no'), 0); ''", kWait);
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  auto* question = shown_message_panel();
  ASSERT_NE(question, nullptr) << "the page asked nothing";
  EXPECT_EQ(question->Site.get_text().raw(), "127.0.0.1 dice:") << "its first line names another site";
  EXPECT_GT(marked_as_asking(form->Text1), 0.5) << "the box above the question is not marked";
  EXPECT_LT(marked_as_asking(form->Text2), 0.01) << "the other pane's box is marked";

  click(question->Cancel);
  run_main_loop_until([&] { return server.hits("/no") > 0; }, kWait);
  ASSERT_EQ(server.hits("/no"), 1);
  EXPECT_LT(marked_as_asking(form->Text1), 0.01) << "the mark outlived the question";
}

// What a page brings up under the pointer: the user's double click on the
// page's button, its second click where the question's acting button comes.
struct DoubleClickCase {
  const char* what;
  const char* on_click;  // what the page's button does
  int between_ms;        // between the two clicks
};

// clang-format off
const DoubleClickCase kDoubleClicks[] = {
    {"confirm, quick", "fetch(confirm('¿Seguir?') ? '/si' : '/no')", 250},
    {"confirm, slow", "fetch(confirm('¿Seguir?') ? '/si' : '/no')", 900},
    {"download, quick", "location.href = '/informe.zip'", 250},
    {"download, slow", "location.href = '/informe.zip'", 900},
};
// clang-format on

// The acting button of the question over pane 1's page, if one is shown.
Gtk::Button* acting_button() {
  if (auto* message = shown_message_panel()) return &message->Accept;
  if (auto* download = shown_download_panel()) return &download->Save;
  return nullptr;
}

Gtk::Button* cancel_button() {
  if (auto* message = shown_message_panel()) return &message->Cancel;
  if (auto* download = shown_download_panel()) return &download->Cancel;
  return nullptr;
}

bool download_saved() {
  auto* download = shown_download_panel();
  return download && !download->Save.get_visible();
}

TEST_F(PageTrickTest, ADoubleClickOnThePageAnswersNothingOfWhatItBrings) {
  for (const auto& c : kDoubleClicks) {
    SCOPED_TRACE(c.what);
    server.page("/trampa.html", std::string("<title>Trampa</title><body style='margin:0'><button id=b style='"
                                            "position:fixed;inset:0;width:100%;height:100%'>Doble clic aquí"
                                            "</button><script>b.onclick = () => ") +
                                    c.on_click + "</script>");
    ASSERT_TRUE(ir(pane(1), server.url("/trampa.html"), "Trampa"));
    // The page learns where the button comes, as any page can by trying;
    // from its second message on, a message offers to stop the page's.
    PointOnScreen aim;
    for (int tries = 0; tries < 2; ++tries) {
      click_with_pointer(pane(1).browser.widget());
      run_main_loop_until([] { return acting_button() != nullptr; }, kWait);
      ASSERT_NE(acting_button(), nullptr) << "the page brought up nothing";
      ASSERT_TRUE(wait_for_frame(*acting_button()));
      aim = middle_on_screen(*acting_button());
      ASSERT_FALSE(aim.window.empty());
      click(*cancel_button());
      run_main_loop_until([] { return acting_button() == nullptr; }, kWait);
      ASSERT_EQ(acting_button(), nullptr);
      ASSERT_TRUE(wait_for_frame(pane(1).browser.widget()));
    }

    // The user double-clicks there: the first click is the page's.
    xdotool({"mousemove", "--window", aim.window, std::to_string(aim.x), std::to_string(aim.y)});
    xdotool({"click", "--repeat", "2", "--delay", std::to_string(c.between_ms), "1"});
    run_main_loop_until([] { return acting_button() != nullptr; }, kWait);
    ASSERT_NE(acting_button(), nullptr) << "the first click brought up nothing";
    EXPECT_TRUE(nothing_happens_for(c.between_ms + 500, [&] { return answered_yes() > 0 || download_saved(); }))
        << "the second click answered the page's question";
    ASSERT_NE(acting_button(), nullptr) << "the question did not stay";
    auto now = middle_on_screen(*acting_button());
    EXPECT_TRUE(now.window == aim.window && std::abs(now.x - aim.x) <= 2 && std::abs(now.y - aim.y) <= 2)
        << "the second click was not aimed at the question's button";
    ASSERT_NE(acting_button(), nullptr) << "the question did not stay";
    click(*cancel_button());
    run_main_loop_until([] { return acting_button() == nullptr; }, kWait);
  }
}

// The page asks while the user types an address into its pane's box: the
// rest of the typing and the Return are the box's, and the pane goes there.
struct TypingCase {
  const char* what;
  const char* asks;
};

const TypingCase kTypingCases[] = {
    {"prompt", "fetch(prompt('¿Nombre?') === null ? '/no' : '/si')"},
    {"confirm", "fetch(confirm('¿Seguir?') ? '/si' : '/no')"},
};

TEST_F(PageTrickTest, AQuestionAskedWhileTheUserTypesInTheBoxLeavesTheKeysToTheBox) {
  for (const auto& c : kTypingCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ir(pane(1), server.url("/inicio.html"), "Inicio"));
    const std::string address = server.url("/despues.html");
    const auto half = address.size() / 2;
    click_with_pointer(pane(1).box);
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", address.substr(0, half)});
    script(pane(1).browser, std::string("setTimeout(() => ") + c.asks + ", 0); ''", kWait);
    run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
    auto* question = shown_message_panel();
    ASSERT_NE(question, nullptr) << "the page asked nothing";
    xdotool({"type", "--delay", "5", address.substr(half)});
    run_main_loop_until([&] { return pane(1).box.get_text().raw() == address; }, kWait);
    EXPECT_EQ(pane(1).box.get_text().raw(), address) << "the typing went elsewhere";
    EXPECT_EQ(question->Text.get_text().raw(), "") << "the typing reached the page's question";
    // However long the user took over it.
    ASSERT_TRUE(wait_until_ready(*question));
    xdotool({"key", "Return"});
    EXPECT_TRUE(shows(pane(1).browser, "Después")) << "Return did not take the pane to the address";
    EXPECT_EQ(shown_message_panel(), nullptr) << "the question outlived its page";
    EXPECT_EQ(answered_yes(), 0) << "Return answered the page's question";
  }
}

}  // namespace

namespace {

// A page that asks while the user is in another window: the click that
// brings the window back to the front, on the question's acting button,
// answers nothing; the question answers once it has been in front a moment.
TEST_F(PageTrickTest, TheClickThatBringsTheWindowBackAnswersNothing) {
  script(pane(1).browser, "setTimeout(() => fetch(confirm('¿Seguir?') ? '/si' : '/no'), 0); ''", kWait);
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  auto* question = shown_message_panel();
  ASSERT_NE(question, nullptr) << "the page asked nothing";
  ASSERT_TRUE(wait_until_ready(*question));

  // The user is in another window of the desktop.
  Gtk::Window other;
  other.set_title("Otra ventana");
  other.set_default_size(200, 100);
  other.present();
  run_main_loop_until([&] { return other.get_mapped(); }, kWait);
  xdotool({"windowfocus", "--sync", middle_on_screen(other).window});
  run_main_loop_until([&] { return !form->is_active(); }, kWait);
  ASSERT_FALSE(form->is_active()) << "the other window never took the front";

  // Its window takes the keyboard as it is clicked.
  click_with_pointer(question->Accept);
  EXPECT_TRUE(form->is_active());
  EXPECT_TRUE(nothing_happens_for(500, [&] { return answered_yes() > 0; })) << "the click answered the question";
  ASSERT_EQ(shown_message_panel(), question) << "the question did not stay";

  ASSERT_TRUE(wait_until_ready(*question));
  click_with_pointer(question->Accept);
  run_main_loop_until([&] { return answered_yes() > 0; }, kWait);
  EXPECT_EQ(answered_yes(), 1) << "the question, in front a moment, did not answer";
}

}  // namespace

namespace {

// What a page in sight may call to take the keyboard (its window's focus,
// a field's focus, a click of its own) while the user types in the other
// pane's box: the keys stay in the box.
TEST_F(PageTrickTest, APageThatCallsForTheKeyboardTakesNoneFromTheOtherPane) {
  server.page("/llama.html",
              "<title>Llama</title><input id=campo><script>let keys = 0;"
              "campo.onkeydown = () => document.title = 'Tecla ' + ++keys;"
              "setInterval(() => { window.focus(); campo.focus(); campo.click(); }, 50);</script>");
  ASSERT_TRUE(ir(pane(2), server.url("/llama.html"), "Llama"));
  const std::string typed = "escrito-en-el-panel-uno";
  click_with_pointer(pane(1).box);
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "--delay", "20", typed});
  run_main_loop_until([&] { return pane(1).box.get_text().raw() == typed; }, kWait);
  EXPECT_EQ(pane(1).box.get_text().raw(), typed) << "keys went elsewhere";
  EXPECT_TRUE(form->get_focus() && form->get_focus()->is_ancestor(pane(1).box)) << "the keyboard left the box";
  EXPECT_EQ(title_of(pane(2).browser), "Llama") << "the other pane's page took keys";
}

}  // namespace

namespace {

// Whether a screen reader finds the button of this name under a dialog of
// that name available, or finds it at all.
std::optional<bool> available_to_a_reader(const std::string& dialog, const std::string& button) {
  auto tree = accessible_tree();
  for (auto node = tree.begin(); node != tree.end(); ++node) {
    if (node->role != role("DIALOG") || node->name != dialog) continue;
    for (auto inside = node + 1; inside != tree.end() && inside->depth > node->depth; ++inside)
      if (inside->role == role("PUSH_BUTTON") && inside->name == button) return inside->sensitive;
  }
  return std::nullopt;
}

// A screen reader hears a question's acting button as unavailable until it
// answers; "Cancelar", at once. Under pane 1 the question waits unready for
// as long as it is covered.
TEST_F(PageTrickTest, AScreenReaderHearsTheActingButtonUnavailableUntilItAnswers) {
  ASSERT_TRUE(accessibility_bus_problem().empty()) << accessibility_bus_problem();
  form->menu("MENU_NORMAL")->activate();
  script(pane(2).browser, "setTimeout(() => fetch(confirm('¿Seguir?') ? '/si' : '/no'), 0); ''", kWait);
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  auto* question = shown_message_panel();
  ASSERT_NE(question, nullptr) << "the page asked nothing";
  ASSERT_FALSE(question->ready());
  EXPECT_EQ(available_to_a_reader("Mensaje de la página", "Aceptar"), false);
  EXPECT_EQ(available_to_a_reader("Mensaje de la página", "Cancelar"), true);

  form->menu("MENU_DOS")->activate();
  ASSERT_TRUE(wait_until_ready(*question));
  EXPECT_EQ(available_to_a_reader("Mensaje de la página", "Aceptar"), true);
  click(question->Cancel);
  run_main_loop_until([&] { return server.hits("/no") > 0; }, kWait);
}

}  // namespace
