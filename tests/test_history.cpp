/*
 * Checks the text of visited addresses and the window that displays it. The plain test drives a
 * HistoryText alone; the others go through the main form, where pressing a pane's button appends
 * the address to the shared Module1::TextoHistorial and an open Form4 redraws its label from it.
 * Label checks come in two kinds: shown_text() is what the label was given, while layout() is what
 * was drawn, with line breaks, so tests reading the layout first let the window catch up.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/form1.h"
#include "history/form4.h"
#include "history/module1.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

TEST(HistoryText, FramesEachEntryInTwoSpaces) {
  HistoryText history;
  int changes = 0;
  history.signal_changed().connect([&] { ++changes; });
  history.append_entry("a");
  history.append_entry("b");
  EXPECT_EQ(history.str(), "  a    b  ");
  // An empty entry still gets its frame of two plus two spaces, so "b" ends up followed by six,
  // and it counts as a change like the others: three appends and one clear make four.
  history.append_entry("");
  EXPECT_EQ(history.str(), "  a    b      ");
  history.clear();
  EXPECT_EQ(history.str(), "");
  EXPECT_EQ(changes, 4);
}

class HistoryDialogTest : public FormOnFakesTest {
 protected:
  // Returns null if the menu command leaves the form without a dialog, so callers dereferencing
  // the result depend on it having opened. Waiting for a nonzero label width means the window has
  // been laid out, without which the positions and sizes read later would mean nothing.
  Form4* open_dialog() {
    form->menu("MENU_VER")->activate();
    auto* dialog = form->history_dialog();
    run_main_loop_until([&] { return dialog && dialog->Label1.get_width() > 0; });
    return dialog;
  }
  // The box and button must belong to the same pane: Text1 goes with Command1, Text2 with
  // Command2.
  void ir(AddressBox& box, Gtk::Button& button, const std::string& text) {
    box.set_text(text);
    click(button);
  }
};

TEST_F(HistoryDialogTest, OpensEmptyBeforeAnyIrWithTheFocusOnAceptar) {
  auto* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->get_title(), "Historial");
  EXPECT_FALSE(dialog->get_resizable());
  EXPECT_EQ(dialog->get_transient_for(), nullptr);
  EXPECT_EQ(dialog->Label1.shown_text(), "");
  EXPECT_EQ(dialog->get_focus(), &dialog->Command1);
  EXPECT_EQ(dialog->Frame1.get_allocation().get_x(), 8);
  EXPECT_EQ(dialog->Command2.get_allocation().get_x(), 272);
  EXPECT_EQ(dialog->Command2.get_allocation().get_y(), 264);
}

TEST_F(HistoryDialogTest, FollowsEveryAppendAndClearWhileOpen) {
  ir(form->Text1, form->Command1, "a");
  auto* dialog = open_dialog();
  EXPECT_EQ(dialog->Label1.shown_text(), "  a  ");
  ir(form->Text2, form->Command2, "b");
  EXPECT_EQ(dialog->Label1.shown_text(), "  a    b  ");
  form->menu("MENU_BORRAR")->activate();
  EXPECT_EQ(dialog->Label1.shown_text(), "");
  EXPECT_TRUE(Module1::TextoHistorial.empty());
  ir(form->Text1, form->Command1, "c");
  // The dialog's own clear button empties the shared text, not just the label, and leaves the
  // window open.
  click(dialog->Command2);
  EXPECT_EQ(dialog->Label1.shown_text(), "");
  EXPECT_TRUE(Module1::TextoHistorial.empty());
  EXPECT_TRUE(dialog->get_visible());
}

TEST_F(HistoryDialogTest, OneInstanceDiscardedOnCloseAndCreatedAfresh) {
  auto* first = open_dialog();
  EXPECT_EQ(open_dialog(), first);
  click(first->Command1);
  EXPECT_EQ(form->history_dialog(), nullptr);
  // The form forgets the dialog as soon as it is closed, but the window may take longer to go.
  // Don't use the pointer after this wait.
  wait_until_gone(*first);
  // Appended while no dialog exists, so the next one has to pick up the stored text when it opens
  // rather than rely on change signals.
  ir(form->Text1, form->Command1, "after close");
  auto* second = open_dialog();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Label1.shown_text(), "  after close  ");
}

TEST_F(HistoryDialogTest, MenuClearWithTheDialogClosedOnlyEmptiesTheText) {
  ir(form->Text1, form->Command1, "a");
  form->menu("MENU_BORRAR")->activate();
  EXPECT_TRUE(Module1::TextoHistorial.empty());
  EXPECT_EQ(form->history_dialog(), nullptr);
}

TEST_F(HistoryDialogTest, ALongHistoryShowsItsBeginningAndLaysOutOnlyThat) {
  auto* dialog = open_dialog();
  // Appending straight to the shared text skips 100000 button presses. Each framed entry takes at
  // least 24 bytes, over 2.4 million in all, so the 20000 limit below proves that only a small
  // beginning reaches the label.
  for (int i = 0; i < 100000; ++i) Module1::TextoHistorial.append_entry("http://example.org/" + std::to_string(i));
  const auto& shown = dialog->Label1.shown_text();
  EXPECT_TRUE(Module1::TextoHistorial.str().starts_with(shown));
  EXPECT_TRUE(shown.starts_with("  http://example.org/0    http://example.org/1  "));
  EXPECT_LT(shown.size(), 20000u);
}

TEST_F(HistoryDialogTest, ALongHistoryWrapsBetweenEntriesKeepingEachAddressWholeAndCutsOffTheRest) {
  auto* dialog = open_dialog();
  std::vector<std::string> sent;
  for (int i = 0; i < 60; ++i) {
    // The run of "a" grows from 0 to 18 letters in steps of three, so line ends fall at varying
    // points, and the hyphens and slashes offer tempting places to break inside an address.
    sent.push_back("http://example.org/" + std::string(i % 7 * 3, 'a') + "-b/c-d/" + std::to_string(i));
    ir(form->Text1, form->Command1, sent.back());
  }
  ASSERT_TRUE(wait_for_frame(*dialog));
  auto layout = dialog->Label1.layout();
  std::string drawn = layout->get_text();
  ASSERT_TRUE(drawn.starts_with("  " + sent[0] + "    " + sent[1]));
  // Every line but the last, which may end inside the part laid out, holds whole entries.
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = drawn.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(drawn.substr(start, end - start));
  ASSERT_GT(lines.size(), 3u);
  size_t next = 0;
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    std::string expected = next == 0 ? "  " : "";
    // Adds whole entries until the line's length is reached. An address split across lines would
    // overshoot and fail the comparison, and since next carries over between lines, a skipped or
    // repeated entry fails too. Only the first line keeps its two leading spaces; at a break the
    // four spaces between entries give way to the newline.
    for (size_t first = next; expected.size() < line.size() && next < sent.size(); ++next)
      expected += (next == first ? "" : "    ") + sent[next];
    EXPECT_EQ(line, expected);
  }
  int width, height;
  layout->get_pixel_size(width, height);
  EXPECT_LE(width, dialog->Label1.get_width());
  // Text taller than the label shows that the surplus is cut off rather than making the label
  // grow.
  EXPECT_GT(height, dialog->Label1.get_height());
}

TEST_F(HistoryDialogTest, AddressesTypedAndSentWithEnterWrapWholeAtTheSpacesBetweenThem) {
  auto* dialog = open_dialog();
  // The second fits the label's width, yet not on the first line beside the first.
  const std::string first = "http://example.org/uno-dos/tres-cuatro";
  const std::string second = "http://example.org/nueve-diez/once-doce/trece-catorce";
  // Out of the way of the main window's address row.
  xdotool({"windowmove", "--sync", window_named("Historial"), "600", "500"});
  drain_events();
  for (const auto& address : {first, second}) {
    click_with_pointer(form->Text1);
    // Selects the previous address so that typing replaces it instead of adding to it.
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", address});
    xdotool({"key", "Return"});
    run_main_loop_until([&] { return Module1::TextoHistorial.str().ends_with("  " + address + "  "); });
    ASSERT_EQ(form->history_dialog(), dialog);
  }
  EXPECT_EQ(Module1::TextoHistorial.str(), "  " + first + "    " + second + "  ");
  EXPECT_EQ(dialog->Label1.layout()->get_text().raw(), "  " + first + "\n" + second);
}

TEST_F(HistoryDialogTest, AnAddressWithoutSpacesDoesNotWidenTheDialog) {
  auto* dialog = open_dialog();
  int width = dialog->get_width();
  // With no space to wrap at, this is the text most likely to force a wider label.
  ir(form->Text1, form->Command1, std::string(5000, 'w'));
  // Laid out again with the address, which might have widened it.
  ASSERT_TRUE(wait_for_frame(*dialog));
  EXPECT_EQ(dialog->get_width(), width);
  EXPECT_EQ(dialog->Label1.get_allocation().get_width(), 489);
}

}  // namespace
