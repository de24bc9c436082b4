#include "app/clipped_label.h"

#include <glib.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/stylecontext.h>

#include "app/accessible.h"
#include "app/twips.h"

ClippedLabel::ClippedLabel(double width_twips, double height_twips)
    : width_(to_pixels(width_twips)), height_(to_pixels(height_twips)), layout_(create_pango_layout("")) {
  set_overflow(Gtk::Overflow::HIDDEN);
  layout_->set_width(width_ * PANGO_SCALE);
  layout_->set_wrap(Pango::WrapMode::WORD_CHAR);
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_LABEL);
}

void ClippedLabel::set_font(const Pango::FontDescription& font) {
  layout_->set_font_description(font);
  auto text = std::move(shown_);
  shown_.clear();
  cut_ = false;
  set_text(text);
}

void ClippedLabel::set_text(std::string_view text) {
  // An append after a full label changes nothing that can be seen.
  if (cut_ && text.size() > shown_.size() && text.starts_with(shown_)) return;

  // Lay out a growing beginning of the text until one more line than fits.
  size_t length = std::min<size_t>(text.size(), 1024);
  for (;;) {
    if (length < text.size())
      length = g_utf8_find_prev_char(text.data(), text.data() + length + 1) - text.data();
    layout_->set_text(Glib::ustring(text.data(), text.data() + length));
    if (length >= text.size()) break;
    int layout_width, layout_height;
    layout_->get_pixel_size(layout_width, layout_height);
    int line_height = layout_height / std::max(1, layout_->get_line_count());
    if (layout_height >= height_ + 2 * line_height) break;
    length = std::min(text.size(), length * 2);
  }
  shown_.assign(text.substr(0, length));
  cut_ = length < text.size();
  drop_spaces_at_wraps();
  update_accessible_name();
  queue_draw();
}

// The spaces where a line wraps are the break itself: a wrapped line starts
// with its first word, not with what is left of a run of spaces.
void ClippedLabel::drop_spaces_at_wraps() {
  std::string shown = layout_->get_text();
  for (int line = 1; line < layout_->get_line_count(); ++line) {
    size_t start = layout_->get_line(line)->get_start_index();
    size_t first_word = std::min(shown.find_first_not_of(' ', start), shown.size());
    if (first_word == start) continue;
    shown.erase(start, first_word - start);
    layout_->set_text(shown);
  }
}

// A line cut through by the bottom edge still counts: a sighted user reads
// what shows of it. Runs of spaces read as one.
std::string ClippedLabel::readable_text() const {
  std::string text = layout_->get_text();
  size_t end = 0;
  auto line = layout_->get_iter();
  do {
    Pango::Rectangle ink, logical;
    line.get_line_extents(ink, logical);
    if (logical.get_y() / PANGO_SCALE >= height_) break;
    auto run = line.get_line();
    end = run->get_start_index() + run->get_length();
  } while (line.next_line());
  std::string readable;
  for (char c : text.substr(0, end)) {
    bool space = c == ' ' || c == '\n';
    if (space && (readable.empty() || readable.back() == ' ')) continue;
    readable += space ? ' ' : c;
  }
  if (!readable.empty() && readable.back() == ' ') readable.pop_back();
  return readable;
}

void ClippedLabel::update_accessible_name() {
  auto text = readable_text();
  set_accessible_name(*this, text);
  // What a window that this label describes says of it.
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text.c_str(), -1);
}

void ClippedLabel::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                 int& minimum_baseline, int& natural_baseline) const {
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? width_ : height_;
  minimum_baseline = natural_baseline = -1;
}

void ClippedLabel::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  snapshot->append_layout(layout_, get_style_context()->get_color());
}
