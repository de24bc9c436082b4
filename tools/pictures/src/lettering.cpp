/*
 * Lays text out at a font size of 200, measures its ink and adds its outline to the context's
 * current path under a transform that fits the box, leaving fill or stroke to the caller.
 */
#include "lettering.h"

#include <pangomm.h>

#include <algorithm>
#include <stdexcept>

namespace pictures {

void add_text_path(const Context& cr, const std::string& family, const std::string& text, double x, double y, double w,
                   double h, double letter_spacing) {
  auto layout = Pango::Layout::create(cr);
  pango_context_set_round_glyph_positions(layout->get_context()->gobj(), FALSE);
  layout->context_changed();
  Pango::FontDescription desc(family);
  desc.set_absolute_size(200 * PANGO_SCALE);
  // Fontconfig quietly substitutes missing fonts; a substitute would give
  // the wrong lettering, so refuse to draw instead.
  const auto font = layout->get_context()->load_font(desc);
  const std::string want = desc.get_family();
  const std::string got = font ? std::string(font->describe().get_family()) : std::string("nothing");
  if (got != want) throw std::runtime_error("font '" + want + "' is not installed (got '" + got + "')");
  layout->set_font_description(desc);
  if (letter_spacing != 0) {
    Pango::AttrList attrs;
    // Spacing is a fraction of the font size: 0.05 becomes 10 layout units between letters, before
    // the final scaling.
    auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(letter_spacing * 200 * PANGO_SCALE));
    attrs.insert(spacing);
    layout->set_attributes(attrs);
  }
  layout->set_text(text);
  const Pango::Rectangle ink = layout->get_ink_extents();
  const double ix = static_cast<double>(ink.get_x()) / PANGO_SCALE;
  const double iy = static_cast<double>(ink.get_y()) / PANGO_SCALE;
  const double iw = static_cast<double>(ink.get_width()) / PANGO_SCALE;
  const double ih = static_cast<double>(ink.get_height()) / PANGO_SCALE;
  // The tighter side decides: ink of 400x100 in a 200x80 box gives min(0.5, 0.8) = 0.5, so it
  // comes out 200x50 with 15 left above and below.
  const double scale = std::min(w / iw, h / ih);
  cr->save();
  cr->translate(x + (w - iw * scale) / 2, y + (h - ih * scale) / 2);
  cr->scale(scale, scale);
  cr->move_to(-ix, -iy);
  layout->add_to_cairo_context(cr);
  // Restoring drops the transform but keeps the path, which cairo does not save with the state.
  cr->restore();
}

}  // namespace pictures
