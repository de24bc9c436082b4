// How the questions over a page look against the test double of the engine:
// their buttons and boxes as the toolkit draws them in any plain dialog, not
// shrunk to the main window's controls around them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/login_panel.h"
#include "app/message_panel.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

// Where a button's text lies inside the button: the room on each side.
struct Room {
  double left, top, right, bottom;
};

Room room_around_text(Gtk::Button& button) {
  // Both in the coordinates of the button's parent, each its own drawn box.
  auto* parent = button.get_parent()->gobj();
  graphene_rect_t face, text;
  EXPECT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(button.gobj()), parent, &face));
  EXPECT_TRUE(gtk_widget_compute_bounds(button.get_child()->gobj(), parent, &text));
  return {text.origin.x - face.origin.x, text.origin.y - face.origin.y,
          face.origin.x + face.size.width - text.origin.x - text.size.width,
          face.origin.y + face.size.height - text.origin.y - text.size.height};
}

// The height of what the widget draws, its border included.
float drawn_height(Gtk::Widget& widget) {
  graphene_rect_t drawn;
  EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), widget.gobj(), &drawn));
  return drawn.size.height;
}

// A button, a box and a check box as a plain window lays them out, to measure
// the panels' against.
struct PlainDialog {
  PlainDialog() {
    content.set_margin(18);
    button.set_halign(Gtk::Align::END);
    for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&box, &check, &button}) content.append(*part);
    window.set_child(content);
    window.present();
    EXPECT_TRUE(wait_for_frame(window));
  }
  ~PlainDialog() { window.destroy(); }

  Gtk::Window window;
  Gtk::Box content{Gtk::Orientation::VERTICAL, 12};
  Gtk::Entry box;
  Gtk::CheckButton check{"Casilla"};
  Gtk::Button button{"Aceptar"};
};

// What a panel shows the user to press, type into and tick.
struct Parts {
  std::vector<Gtk::Button*> buttons;
  std::vector<Gtk::Widget*> boxes;
  std::vector<Gtk::CheckButton*> checks;
};

struct LookCase {
  const char* what;
  // Asks in pane 1; what is kept stays shown until the test ends.
  Parts (*ask)(FakeBrowser& pane, std::unique_ptr<engine::PageMessage>& message,
               std::unique_ptr<engine::LoginRequest>& login);
};

MessagePanel& message(FakeBrowser& pane, engine::PageMessage::Kind kind, std::unique_ptr<engine::PageMessage>& kept) {
  kept = pane.page_asks(
      kind, "¿Seguimos?", [](const auto&) {}, "sí", true);
  return dynamic_cast<MessagePanel&>(*kept);
}

// clang-format off
const LookCase kLooks[] = {
    {"prompt", [](FakeBrowser& p, auto& m, auto&) {
       auto& d = message(p, engine::PageMessage::Kind::Prompt, m);
       return Parts{{&d.Cancel, &d.Accept}, {&d.Text}, {&d.Silence}};
     }},
    {"leave_page", [](FakeBrowser& p, auto& m, auto&) {
       auto& d = message(p, engine::PageMessage::Kind::LeavePage, m);
       return Parts{{&d.Cancel, &d.Accept}, {}, {&d.Silence}};
     }},
    {"login", [](FakeBrowser& p, auto&, auto& l) {
       l = p.site_asks_login("Zona privada", false, false, [](const auto&) {});
       auto& d = dynamic_cast<LoginPanel&>(*l);
       return Parts{{&d.Cancel, &d.Enter}, {&d.User, &d.Password}, {}};
     }},
    {"download", [](FakeBrowser& p, auto&, auto&) {
       p.offer(1, {"informe.pdf", "127.0.0.1", 1200000});
       auto* d = shown_download_panel();
       return d ? Parts{{&d->Cancel, &d->Save}, {}, {}} : Parts{};
     }},
    {"download_ended", [](FakeBrowser& p, auto&, auto&) {
       p.offer(1, {"informe.pdf", "127.0.0.1", 1200000});
       auto* d = shown_download_panel();
       if (!d) return Parts{};
       EXPECT_TRUE(wait_until_ready(*d));
       click(d->Save);
       p.end(1, engine::DownloadEnd::ConnectionLost, "");
       return Parts{{&d->Close}, {}, {}};
     }},
};
// clang-format on

void PrintTo(const LookCase& look, std::ostream* out) { *out << look.what; }

class PanelLook : public QuestionOnFakesTest, public testing::WithParamInterface<LookCase> {};

TEST_P(PanelLook, ButtonsKeepRoomAroundTheirTextsAndBoxesAndChecksTheirUsualSize) {
  PlainDialog plain;
  const Room usual = room_around_text(plain.button);
  ASSERT_GT(usual.left, 1) << "a plain button's text touches its edge";
  ASSERT_GT(usual.top, 1) << "a plain button's text touches its edge";

  auto parts = GetParam().ask(browser(1), message, login);
  ASSERT_FALSE(parts.buttons.empty()) << "the pane showed no question";
  ASSERT_TRUE(wait_for_frame(*parts.buttons.front()));
  for (auto* button : parts.buttons) {
    SCOPED_TRACE(button->get_label().raw());
    ASSERT_TRUE(button->get_mapped());
    const Room room = room_around_text(*button);
    EXPECT_GE(room.left, usual.left);
    EXPECT_GE(room.right, usual.right);
    EXPECT_GE(room.top, usual.top);
    EXPECT_GE(room.bottom, usual.bottom);
  }
  for (auto* box : parts.boxes) {
    ASSERT_TRUE(box->get_mapped());
    EXPECT_GE(drawn_height(*box), drawn_height(plain.box)) << "a box lower than a plain dialog's";
  }
  for (auto* check : parts.checks) {
    ASSERT_TRUE(check->get_mapped());
    EXPECT_GE(drawn_height(*check), drawn_height(plain.check)) << "a check box lower than a plain dialog's";
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelLook, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.what); });

}  // namespace
