#pragma once

#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <string>
#include <string_view>

// A label of fixed size that wraps its text at spaces (inside a word only when
// the word alone is wider than the label) and cuts off what does not fit,
// without scrolling. It lays out only the beginning of the text that can be
// seen, so a text of any length costs about as much as one that fills it.
class ClippedLabel : public Gtk::Widget {
 public:
  ClippedLabel(double width_twips, double height_twips);

  void set_text(std::string_view text);
  // The beginning of the text that the label lays out; the rest cannot be seen.
  const std::string& shown_text() const { return shown_; }
  // The text of the lines the label shows, as a screen reader reads it.
  std::string readable_text() const;
  void set_font(const Pango::FontDescription& font);
  // The lines as drawn, one paragraph each.
  Glib::RefPtr<const Pango::Layout> layout() const { return layout_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  std::string broken_into_lines(std::string_view text);
  void update_accessible_name();

  int width_;
  int height_;
  std::string shown_;
  bool cut_ = false;  // the text goes on past what the label can show
  Glib::RefPtr<Pango::Layout> layout_;
  Glib::RefPtr<Pango::Layout> one_line_;  // the text unbroken, to measure where it can break
};
