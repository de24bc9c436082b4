// The address box holds any address whole but lays out only its start.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>

#include "controls/address_box.h"
#include "tests/gtk_test_support.h"

namespace {

constexpr unsigned kShown = AddressBox::kShown;

// An address longer than the box shows, in two- and three-byte characters so
// that a cut between bytes would show.
std::string long_address() {
  std::string text = "http://127.0.0.1/ñ?";
  for (unsigned i = 0; text.size() < 3 * kShown * 2; ++i) text += i % 2 ? "€" : "añ";
  return text;
}

// The first n characters of a text.
std::string first(const std::string& text, unsigned n) {
  return std::string(text.c_str(), g_utf8_offset_to_pointer(text.c_str(), n) - text.c_str());
}
std::string from(const std::string& text, unsigned n) { return g_utf8_offset_to_pointer(text.c_str(), n); }

struct EditCase {
  const char* name;
  std::function<void(AddressBox&)> edit;
  std::function<std::string(const std::string&)> whole;  // from the long address
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

const EditCase kEdits[] = {
    {"NothingDone", [](AddressBox&) {}, [](const std::string& a) { return a; }},
    {"TypedAtTheStart",
     [](AddressBox& box) {
       int at = 0;
       box.insert_text("x", -1, at);
     },
     [](const std::string& a) { return "x" + a; }},
    {"TypedAtTheEndOfWhatShows",
     [](AddressBox& box) {
       int at = kShown;
       box.insert_text("ü", -1, at);
     },
     [](const std::string& a) { return first(a, kShown) + "ü" + from(a, kShown); }},
    {"DeletedInTheMiddle", [](AddressBox& box) { box.delete_text(7, 10); },
     [](const std::string& a) { return first(a, 7) + from(a, 10); }},
    {"DeletedUpToTheEndOfWhatShows", [](AddressBox& box) { box.delete_text(kShown - 3, -1); },
     [](const std::string& a) { return first(a, kShown - 3); }},
    {"AllSelectedAndReplaced",
     [](AddressBox& box) {
       box.select_region(0, -1);
       box.delete_selection();
       int at = 0;
       box.insert_text("otra.es", -1, at);
     },
     [](const std::string&) { return std::string("otra.es"); }},
    {"SetToWhatShows", [](AddressBox& box) { box.set_text(box.Gtk::Entry::get_text()); },
     [](const std::string& a) { return first(a, kShown); }},
    {"SetToASmallerLongAddress", [](AddressBox& box) { box.set_text(first(box.get_text(), kShown + 5)); },
     [](const std::string& a) { return first(a, kShown + 5); }},
};

class AddressBoxEdit : public testing::TestWithParam<EditCase> {};

TEST_P(AddressBoxEdit, KeepsTheWholeAddressAndShowsItsStart) {
  AddressBox box;
  const auto address = long_address();
  box.set_text(address);
  ASSERT_EQ(box.get_text().raw(), address);
  GetParam().edit(box);
  const auto whole = GetParam().whole(address);
  EXPECT_EQ(box.get_text().raw(), whole);
  auto shown = box.Gtk::Entry::get_text().raw();
  EXPECT_TRUE(whole.starts_with(shown));
  EXPECT_EQ(box.hides_text(), shown != whole);
  EXPECT_LE(g_utf8_strlen(shown.c_str(), -1), long(kShown) + 1);
  EXPECT_EQ(box.get_buffer()->get_length(), g_utf8_strlen(shown.c_str(), -1));
  // The toolkit's undo cannot bring back a rest it never saw; once the edit
  // is over it undoes what shows.
  EXPECT_FALSE(box.hides_text() && box.get_enable_undo());
  run_main_loop_until([&] { return box.get_enable_undo() == !box.hides_text(); });
  EXPECT_EQ(box.get_enable_undo(), !box.hides_text());
}

INSTANTIATE_TEST_SUITE_P(Long, AddressBoxEdit, testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddressBox, EditsInTheMiddleOfMultibyteTextAndShowsAShortAddressWhole) {
  AddressBox box;
  box.set_text("añb€c");
  box.delete_text(1, 3);
  EXPECT_EQ(box.get_text(), "a€c");
  int position = 2;
  box.insert_text("ñü", -1, position);
  EXPECT_EQ(box.get_text(), "a€ñüc");
  EXPECT_EQ(position, 4);
  EXPECT_EQ(box.Gtk::Entry::get_text(), "a€ñüc");
  EXPECT_FALSE(box.hides_text());
  EXPECT_TRUE(box.get_enable_undo());
}

class AddressBoxClipboard : public testing::Test {
 protected:
  void SetUp() override {
    window.set_child(box);
    window.present();
    box.set_text(address);
  }
  void TearDown() override { window.destroy(); }

  // What the clipboard holds after the toolkit's copy or cut action.
  std::string after(const char* action) {
    box.get_clipboard()->set_text("");
    gtk_widget_activate_action(GTK_WIDGET(gtk_editable_get_delegate(GTK_EDITABLE(box.gobj()))), action, nullptr);
    std::string text;
    bool read = false;
    box.get_clipboard()->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
      text = box.get_clipboard()->read_text_finish(result);
      read = true;
    });
    run_main_loop_until([&] { return read; });
    EXPECT_TRUE(read);
    return text;
  }

  const std::string address = long_address();
  Gtk::Window window;
  AddressBox box;
};

TEST_F(AddressBoxClipboard, ASelectionReachingTheEndOfWhatShowsCopiesTheRestToo) {
  box.select_region(0, -1);
  EXPECT_EQ(after("clipboard.copy"), address);
  box.select_region(5, -1);
  EXPECT_EQ(after("clipboard.copy"), from(address, 5));
  box.select_region(5, 9);
  EXPECT_EQ(after("clipboard.copy"), first(from(address, 5), 4));
  EXPECT_EQ(box.get_text().raw(), address);
}

TEST_F(AddressBoxClipboard, CuttingASelectionReachingTheEndOfWhatShowsTakesTheRest) {
  box.select_region(7, -1);
  EXPECT_EQ(after("clipboard.cut"), from(address, 7));
  EXPECT_EQ(box.get_text().raw(), first(address, 7));
  EXPECT_FALSE(box.hides_text());
}

}  // namespace
