#include "controls/clipped_label.h"

#include <glib.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <vector>

#include "controls/accessible.h"
#include "controls/twips.h"

ClippedLabel::ClippedLabel(double width_twips, double height_twips)
    : width_(to_pixels(width_twips)),
      height_(to_pixels(height_twips)),
      layout_(create_pango_layout("")),
      one_line_(create_pango_layout("")) {
  set_overflow(Gtk::Overflow::HIDDEN);
  // Every line starts at the left edge, whichever script it begins with.
  layout_->set_auto_dir(false);
  // A line break in the text is measured as a mark on the one line, then kept as a break.
  one_line_->set_single_paragraph_mode(true);
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_LABEL);
}

void ClippedLabel::set_font(const Pango::FontDescription& font) {
  layout_->set_font_description(font);
  one_line_->set_font_description(font);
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
    if (length < text.size()) length = g_utf8_find_prev_char(text.data(), text.data() + length + 1) - text.data();
    layout_->set_text(broken_into_lines(text.substr(0, length)));
    if (length >= text.size()) break;
    int layout_width, layout_height;
    layout_->get_pixel_size(layout_width, layout_height);
    int line_height = layout_height / std::max(1, layout_->get_line_count());
    if (layout_height >= height_ + 2 * line_height) break;
    length = std::min(text.size(), length * 2);
  }
  shown_.assign(text.substr(0, length));
  cut_ = length < text.size();
  update_accessible_name();
  queue_draw();
}

// The text with a line feed where each line ends. A line takes every next
// word that still ends within the width; the spaces where it breaks hang past
// the edge and are left out, so the next line starts with its first word. A
// word breaks inside only when it is wider than the label on a line of its own.
std::string ClippedLabel::broken_into_lines(std::string_view text) {
  one_line_->set_text(Glib::ustring(text.data(), text.data() + text.size()));
  // Each cluster with the room that the text before it takes, in reading
  // order: the layout visits right-to-left runs from their right end.
  struct Cluster {
    size_t index;
    int width;
    int left = 0, right = 0;
  };
  std::vector<Cluster> clusters;
  auto iter = one_line_->get_iter();
  do {
    Pango::Rectangle ink, logical;
    iter.get_cluster_extents(ink, logical);
    if (size_t(iter.get_index()) < text.size()) clusters.push_back({size_t(iter.get_index()), logical.get_width()});
  } while (iter.next_cluster());
  std::ranges::sort(clusters, {}, &Cluster::index);
  for (int left = 0; auto& cluster : clusters) {
    cluster.left = left;
    cluster.right = left += cluster.width;
  }

  auto at = [&](size_t k) { return g_utf8_get_char(text.data() + clusters[k].index); };
  auto byte = [&](size_t k) { return k < clusters.size() ? clusters[k].index : text.size(); };
  auto forced = [&](size_t k) {
    switch (g_unichar_break_type(at(k))) {
      case G_UNICODE_BREAK_MANDATORY:
      case G_UNICODE_BREAK_CARRIAGE_RETURN:
      case G_UNICODE_BREAK_LINE_FEED:
      case G_UNICODE_BREAK_NEXT_LINE: return true;
      default: return false;
    }
  };

  std::string lines;
  size_t line = 0, line_end = 0;  // the clusters that the line being filled holds
  auto fits = [&](size_t last) { return clusters[last].right - clusters[line].left <= width_ * PANGO_SCALE; };
  auto next_line = [&](size_t first) {
    lines.append(text.substr(byte(line), byte(line_end) - byte(line)));
    lines.push_back('\n');
    line = line_end = first;
  };
  for (size_t k = 0; k < clusters.size();) {
    if (forced(k)) {
      next_line(k + 1);
      ++k;
      continue;
    }
    size_t word = k;
    while (word < clusters.size() && at(word) == ' ') ++word;
    size_t word_end = word;
    while (word_end < clusters.size() && at(word_end) != ' ' && !forced(word_end)) ++word_end;
    if (word < word_end && line_end > line && !fits(word_end - 1)) next_line(word);
    for (size_t c = word; c < word_end; ++c) {
      if (c > line && !fits(c)) next_line(c);
      line_end = c + 1;
    }
    k = word_end;
  }
  lines.append(text.substr(byte(line), byte(line_end) - byte(line)));
  return lines;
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

void ClippedLabel::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimum_baseline,
                                 int& natural_baseline) const {
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? width_ : height_;
  minimum_baseline = natural_baseline = -1;
}

void ClippedLabel::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  snapshot->append_layout(layout_, get_style_context()->get_color());
}
