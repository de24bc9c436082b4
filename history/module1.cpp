#include "history/module1.h"

void HistoryText::append_entry(std::string_view entry) {
  text_.append("  ").append(entry).append("  ");
  changed_.emit();
}

void HistoryText::clear() {
  text_.clear();
  changed_.emit();
}
