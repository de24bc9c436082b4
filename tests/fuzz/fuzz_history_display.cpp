// The history text growing entry by entry, each time shown in the history
// dialog's label: whatever the entries, the label shows the beginning of the
// text, cut between whole characters.
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "controls/clipped_label.h"
#include "history/module1.h"

namespace {

ClippedLabel* label = nullptr;

void check(bool ok, const char* what, const std::string& history) {
  if (ok) return;
  std::fprintf(stderr, "%s\n  history (%zu bytes)\n  shown (%zu bytes): %s\n", what, history.size(),
               label->shown_text().size(), label->shown_text().c_str());
  std::abort();
}

// What an address box can hold: valid UTF-8 without NUL bytes.
std::string as_typed(std::string_view bytes) {
  char* valid = g_utf8_make_valid(bytes.data(), bytes.size());
  std::string text = valid;
  g_free(valid);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!gtk_init_check()) {
    std::fprintf(stderr, "GTK needs a display: run under xvfb-run\n");
    std::abort();
  }
  Gtk::init_gtkmm_internals();
  // The size of the history dialog's label.
  label = new ClippedLabel(7335, 3495);
  return 0;
}

// The input is a list of entries, one a line; a line that is a lone DEL
// character clears the history, as "Borrar historial" does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HistoryText history;
  label->set_text("");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    auto end = input.find('\n');
    auto line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line == "\x7f")
      history.clear();
    else
      history.append_entry(as_typed(line));
    label->set_text(history.str());
    const auto& shown = label->shown_text();
    check(history.str().starts_with(shown), "the label shows other than the beginning of the history", history.str());
    check(g_utf8_validate(shown.data(), shown.size(), nullptr), "the label cut a character in two", history.str());
  }
  return 0;
}
