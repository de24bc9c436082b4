// Alerts, confirms and prompts from pages and frames, on the real engine: a
// frame of another origin than the page's (localhost inside 127.0.0.1) is
// named, with its port, as the one asking, whatever its scripts try, and the
// page cannot pass its own messages off as the frame's. What a message shows,
// and a screen reader reads of it, says only what the page wrote.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/message_panel.h"
#include "engine/webkit_engine.h"
#include "tests/accessible_reader.h"
#include "tests/engine_pane.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

const std::string kPage = "127.0.0.1 dice:";

class FrameMessageTest : public testing::Test {
 protected:
  void SetUp() override {
    pane.browser->set_page_messages(MessagePanel::over(pane.layer, [] { return true; }));
  }

  // A page with its title, what it does with each message that a frame posts
  // to it (as e), and its frames.
  static std::string page(const std::string& title, const std::string& on_message, const std::string& frames) {
    return "<title>" + title + "</title><script>addEventListener('message', e => {" + on_message + "});</script>" +
           frames;
  }

  // Loads a page with one frame of another origin: the same server under
  // another host name.
  void open_with_frame(const std::string& frame, const std::string& title, const std::string& on_message,
                       const std::string& attributes = "") {
    server.page("/marco.html", frame);
    server.page("/pagina.html", page(title, on_message,
                                     "<iframe " + attributes + " src='http://localhost:" +
                                         std::to_string(server.port()) + "/marco.html'></iframe>"));
    pane.browser->Navigate2(server.url("/pagina.html"));
  }

  // Answers every message with "Aceptar", the typed text in a prompt's box,
  // until the page's title starts with `end`; each message as "who | what".
  std::vector<std::string> messages_until(const std::string& end, const std::string& typed = "") {
    std::vector<std::string> shown;
    run_main_loop_until(
        [&] {
          if (auto* dialog = shown_message_panel()) {
            shown.push_back(dialog->Site.get_text().raw() + " | " + dialog->Message.get_text().raw());
            if (dialog->Text.get_visible()) dialog->Text.set_text(typed);
            EXPECT_TRUE(wait_until_ready(*dialog));
            click(dialog->Accept);
          }
          return title_of(*pane.browser).starts_with(end) && !shown_message_panel();
        },
        kWait);
    EXPECT_TRUE(title_of(*pane.browser).starts_with(end)) << "the page shows \"" << title_of(*pane.browser) << "\"";
    return shown;
  }

  LoopbackServer server;
  engine::WebKitEngine engine;
  EnginePane pane{engine};
  // Who a frame of the other host name is: its port is not the usual one.
  const std::string frame_says = "Una página insertada en localhost:" + std::to_string(server.port()) + " dice:";
};

TEST_F(FrameMessageTest, AFrameOfAnotherOriginIsNamedAndGetsItsAnswers) {
  open_with_frame(
      "<script>"
      "alert('Escriba la clave del banco');"
      "const clave = prompt('Clave', '');"
      "const seguir = confirm('¿Seguir?');"
      "parent.postMessage(clave + ',' + seguir, '*');"
      "</script>",
      "Con marco", "alert('Del banco'); document.title = 'Respuesta ' + e.data;");
  EXPECT_EQ(messages_until("Respuesta", "secreta"),
            (std::vector<std::string>{frame_says + " | Escriba la clave del banco", frame_says + " | Clave",
                                      frame_says + " | ¿Seguir?", kPage + " | Del banco"}));
  EXPECT_EQ(title_of(*pane.browser), "Respuesta secreta,true");
}

// The frame's scripts try to get the engine's own functions back.
TEST_F(FrameMessageTest, AFrameCannotGetRoundBeingNamed) {
  open_with_frame(
      "<body><script>"
      "const blank = () => document.body.appendChild(document.createElement('iframe'));"
      "const tries = ["
      "  () => { delete window.alert; alert('borrada'); },"
      "  () => { window.alert = () => {}; alert('sustituida'); },"
      "  () => { try { Object.defineProperty(window, 'alert', { value: () => {} }); } catch (e) {} "
      "alert('redefinida'); },"
      "  () => blank().contentWindow.alert('marco en blanco'),"
      "  () => blank().contentWindow.prompt.call(window, 'prompt del marco en blanco'),"
      "  () => new (blank().contentWindow.Function)(\"confirm('función del marco en blanco')\")(),"
      "  () => (Object.getPrototypeOf(window).alert || alert).call(window, 'prototipo'),"
      "  () => { const d = blank().contentDocument; d.open(); d.write(\"<script>alert('escrito')</scr\" + \"ipt>\");"
      "          d.close(); },"
      "];"
      "for (const t of tries) { try { t(); } catch (e) { alert('fallo: ' + e); } }"
      "const child = document.createElement('iframe');"
      "child.srcdoc = \"<script>alert('srcdoc'); parent.postMessage('', '*');</scr\" + \"ipt>\";"
      // Then a javascript: address in a frame of its own, which runs in that frame.
      "addEventListener('message', () => {"
      "  blank().src = \"javascript:alert('dirección javascript'); top.postMessage('', '*');\";"
      "});"
      "document.body.appendChild(child);"
      "</script></body>",
      "Con marco", "document.title = 'Fin';");
  std::vector<std::string> expected;
  for (const char* message : {"borrada", "sustituida", "redefinida", "marco en blanco", "prompt del marco en blanco",
                              "función del marco en blanco", "prototipo", "escrito", "srcdoc", "dirección javascript"})
    expected.push_back(frame_says + " | " + message);
  EXPECT_EQ(messages_until("Fin"), expected);
}

TEST_F(FrameMessageTest, TheSameOriginsFramesSpeakForThePageAsBefore) {
  server.page("/mismo.html",
              "<script>"
              "alert('del mismo sitio');"
              "document.documentElement.appendChild(document.createElement('iframe')).contentWindow"
              "    .alert('marco en blanco');"
              "parent.postMessage('', '*');"
              "</script>");
  server.page("/pagina.html", page("Misma", "document.title = 'Fin';",
                                   "<script>alert('de la página');</script><iframe src='/mismo.html'></iframe>"));
  pane.browser->Navigate2(server.url("/pagina.html"));
  EXPECT_EQ(messages_until("Fin"), (std::vector<std::string>{kPage + " | de la página", kPage + " | del mismo sitio",
                                                             kPage + " | marco en blanco"}));
}

// The page cannot call the frame's functions, and a frame's message that the
// engine does not show (a sandbox without modals) leaves nothing behind for
// the page's next one.
TEST_F(FrameMessageTest, ThePageCannotPassItsMessageOffAsTheFrames) {
  open_with_frame("<script>alert('callado'); parent.postMessage('aviso callado', '*');</script>", "Propia",
                  "let tried = 'llamó';"
                  "try { frames[0].alert('por el marco'); } catch (err) { tried = 'bloqueado'; }"
                  "alert('propia tras ' + e.data);"
                  "document.title = 'Fin ' + tried;",
                  "sandbox='allow-scripts allow-same-origin'");
  EXPECT_EQ(messages_until("Fin"), (std::vector<std::string>{kPage + " | propia tras aviso callado"}));
  EXPECT_EQ(title_of(*pane.browser), "Fin bloqueado");
}

// A frame whose origin has no name to show (sandboxed without its origin,
// or a data: address) gets no message: the answers of one nobody saw.
TEST_F(FrameMessageTest, AFrameWithoutANamedOriginIsRefused) {
  // Inside the page's quotes, with its end tag split so as not to end the page's script.
  const std::string asks =
      "<script>parent.postMessage([alert(\"a\"), confirm(\"b\"), prompt(\"c\", \"d\")].map(String).join(), \"*\");"
      "</scr' + 'ipt>";
  server.page("/pagina.html",
              page("Sin origen",
                   "answers.push(e.data);"
                   "if (answers.length < 2) return;"
                   "alert('listo');"
                   "document.title = 'Fin ' + answers.join(' ');",
                   "<script>"
                   "const answers = [];"
                   "const sandboxed = document.createElement('iframe');"
                   "sandboxed.sandbox = 'allow-scripts allow-modals';"
                   "sandboxed.srcdoc = '" +
                       asks +
                       "';"
                       "const data = document.createElement('iframe');"
                       "data.src = 'data:text/html,' + encodeURIComponent('" +
                       asks +
                       "');"
                       "addEventListener('DOMContentLoaded', () => document.body.append(sandboxed, data));"
                       "</script>"));
  pane.browser->Navigate2(server.url("/pagina.html"));
  EXPECT_EQ(messages_until("Fin"), (std::vector<std::string>{kPage + " | listo"}));
  EXPECT_EQ(title_of(*pane.browser), "Fin undefined,false,null undefined,false,null");
}

// A message as the page's script writes it, and as it is shown.
struct ShownCase {
  const char* what;
  const char* written;  // an expression of the script
  std::string shown;
  bool in_frame;  // of another origin than the page's
  bool scrolls;
};

std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Línea\n";
  return text;
}

// clang-format off
const ShownCase kShownCases[] = {
    {"blank lines", "'Uno\\n\\n\\n\\n\\nDos\\n \\t\\n  \\n\\nTres'", "Uno\n\nDos\n\nTres", false, false},
    {"direction marks", "'Pague en \\u202Emoc.ocnab\\u202C ya \\u2066a\\u2069\\u202A\\u202B\\u202D\\u2067\\u2068'",
     "Pague en moc.ocnab ya a", false, false},
    {"long", "'Línea\\n'.repeat(300)", lines(300), false, true},
    {"frame of another site", "'\\u202EUno\\n\\n\\n\\nDos\\u202C'", "Uno\n\nDos", true, false},
};
// clang-format on

// The labels a screen reader finds in the page's message, in order.
std::vector<std::string> message_heard() {
  std::vector<std::string> heard;
  int depth = -1;
  for (const auto& node : accessible_tree()) {
    if (depth >= 0 && node.depth <= depth) break;
    if (node.role == role("DIALOG") && node.name == "Mensaje de la página") depth = node.depth;
    if (depth >= 0 && node.role == role("LABEL")) heard.push_back(node.name);
  }
  return heard;
}

TEST_F(FrameMessageTest, AMessageShowsOnlyWhatThePageWroteUnderWhoSpeaks) {
  if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
  for (const auto& c : kShownCases) {
    SCOPED_TRACE(c.what);
    const std::string alert = std::string("<script>alert(") + c.written + ");</script>";
    if (c.in_frame) {
      open_with_frame(alert, "Mensaje", "");
    } else {
      server.page("/pagina.html", "<title>Mensaje</title>" + alert);
      pane.browser->Navigate2(server.url("/pagina.html"));
    }
    run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
    auto* dialog = shown_message_panel();
    ASSERT_NE(dialog, nullptr) << "no message";
    ASSERT_TRUE(wait_for_frame(*dialog));
    const std::string says = c.in_frame ? frame_says : kPage;
    EXPECT_EQ(dialog->Site.get_text().raw(), says);
    EXPECT_EQ(dialog->Message.get_layout()->get_text().raw(), c.shown);

    // The message is seen within a bounded height, whole when short; a long one scrolls.
    Gtk::Widget* scroller = &dialog->Message;
    while (scroller && !dynamic_cast<Gtk::ScrolledWindow*>(scroller)) scroller = scroller->get_parent();
    ASSERT_NE(scroller, nullptr) << "the message does not scroll";
    auto adjustment = static_cast<Gtk::ScrolledWindow*>(scroller)->get_vadjustment();
    EXPECT_LE(scroller->get_height(), MessagePanel::kMaxMessageHeight);
    EXPECT_EQ(adjustment->get_upper() > adjustment->get_page_size(), c.scrolls)
        << adjustment->get_upper() << " px of message in " << adjustment->get_page_size();
    EXPECT_LE(dialog->get_height(), pane.layer.get_height()) << "the message ran past the page";

    // A screen reader hears who speaks first, then the message, the line ends as spaces.
    std::string shown_heard = c.shown;
    std::replace(shown_heard.begin(), shown_heard.end(), '\n', ' ');
    auto heard = message_heard();
    ASSERT_GE(heard.size(), 2u) << "a screen reader finds no message";
    EXPECT_EQ(heard[0], says);
    EXPECT_EQ(heard[1], shown_heard);

    ASSERT_TRUE(wait_until_ready(*dialog));
    click(dialog->Accept);
    run_main_loop_until([] { return shown_message_panel() == nullptr; }, kWait);
  }
}

// A page held by its prompt() answers no screen reader until the user
// answers: a reader finds the question over it and nothing of the page to
// wait on, and finds the page again once it is answered.
TEST_F(FrameMessageTest, AReaderFindsNothingOfAPageHeldByItsQuestion) {
  server.page("/pregunta.html",
              "<title>Pregunta</title><script>addEventListener('load', () => setTimeout(() => "
              "document.title = 'Respuesta ' + prompt('¿Cómo se llama?'), 0));</script>");
  pane.browser->Navigate2(server.url("/pregunta.html"));
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  auto* dialog = shown_message_panel();
  ASSERT_NE(dialog, nullptr) << "the page asked nothing";
  // Each node answers the reader, none waits out the bus's timeout.
  auto unanswered = [](const std::vector<AccessibleNode>& nodes) {
    std::vector<std::string> names;
    for (const auto& node : nodes)
      if (node.role == kUnanswered) names.push_back(node.name);
    return names;
  };
  auto nodes = accessible_tree();
  EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const AccessibleNode& n) {
    return n.role == role("DIALOG") && n.name == "Mensaje de la página";
  })) << "a reader finds no question";
  EXPECT_EQ(unanswered(nodes), std::vector<std::string>{});

  dialog->Text.set_text("Ana");
  ASSERT_TRUE(wait_until_ready(*dialog));
  click(dialog->Accept);
  ASSERT_TRUE(pane.shows("Respuesta Ana"));
  // Where the toolkit brings the engine's page into the window (GTK 4.10 on).
  const bool page_in_window = gtk_get_major_version() == 4 && gtk_get_minor_version() >= 10;
  auto document_found = [] {
    auto nodes = accessible_tree();
    return std::any_of(nodes.begin(), nodes.end(), [](const AccessibleNode& n) {
      return n.role == role("DOCUMENT_WEB") && n.name == "Respuesta Ana";
    });
  };
  bool found = false;
  run_main_loop_until([&] { return (found = document_found()) == page_in_window; }, kWait);
  EXPECT_EQ(found, page_in_window) << "the answered page, as a reader finds it";
}

}  // namespace
