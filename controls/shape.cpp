/*
 * Fills the widget's whole area with one colour and draws a square-cornered outline one pixel wide
 * over its edge.
 */
#include "controls/shape.h"

#include <gtk/gtk.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/stylecontext.h>

Gdk::RGBA rgb(std::uint32_t value) {
  Gdk::RGBA colour;
  // Multiplying by 257 stretches a byte over 16 bits: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  colour.set_rgba_u((value >> 16 & 0xFF) * 257, (value >> 8 & 0xFF) * 257, (value & 0xFF) * 257);
  return colour;
}

void ShapeControl::set_fill_color(const Gdk::RGBA& colour) {
  if (colour == fill_) return;
  fill_ = colour;
  queue_draw();
}

void ShapeControl::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
  snapshot->append_color(fill_, &bounds);
  GskRoundedRect outline;
  gsk_rounded_rect_init_from_rect(&outline, &bounds, 0);
  const float widths[4] = {1, 1, 1, 1};
  // Looked up at each draw, so the outline follows the text colour in force.
  GdkRGBA line = *get_style_context()->get_color().gobj();
  const GdkRGBA colours[4] = {line, line, line, line};
  gtk_snapshot_append_border(snapshot->gobj(), &outline, widths, colours);
}
