#pragma once

#include <gdkmm/rgba.h>
#include <gtkmm/widget.h>

#include <cstdint>

// A rectangle filled with an opaque colour, outlined by a thin solid line in
// the window's text colour.
class ShapeControl : public Gtk::Widget {
 public:
  // Redraws only when the colour really changes, so setting the same one costs nothing.
  void set_fill_color(const Gdk::RGBA& colour);
  const Gdk::RGBA& fill_color() const { return fill_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Gdk::RGBA fill_{1.0f, 1.0f, 1.0f};
};

// An opaque colour written 0xRRGGBB.
Gdk::RGBA rgb(std::uint32_t value);
