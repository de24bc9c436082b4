#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/widget.h>
#include <gtkmm/widgetpaintable.h>

#include <cstdint>
#include <vector>

#include "tests/gtk_test_support.h"

// The widget as drawn, one 0xRRGGBB value per pixel.
class Rendering {
 public:
  explicit Rendering(Gtk::Widget& widget) : width_(widget.get_width()), height_(widget.get_height()) {
    // The widget's last frame: a window just shown may not have drawn its first one yet.
    auto paintable = Gtk::WidgetPaintable::create(widget);
    GskRenderNode* node = nullptr;
    run_main_loop_until([&] {
      // The paintable is the widget's border box, which its padding and
      // border make larger than the widget's size: drawn at its own size and
      // place, unscaled, so that a pixel here is the one on the screen.
      graphene_rect_t box;
      if (!gtk_widget_compute_bounds(widget.gobj(), widget.gobj(), &box)) return false;
      auto snapshot = Gtk::Snapshot::create();
      gtk_snapshot_translate(snapshot->gobj(), &box.origin);
      paintable->snapshot(snapshot, box.size.width, box.size.height);
      node = gtk_snapshot_to_node(snapshot->gobj());
      return node != nullptr;
    });
    pixels_.assign(size_t(width_) * height_, 0);
    if (!node) return;  // never drawn: all black
    graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, float(width_), float(height_));
    GdkTexture* texture =
        gsk_renderer_render_texture(gtk_native_get_renderer(widget.get_native()->gobj()), node, &viewport);
    gdk_texture_download(texture, reinterpret_cast<guchar*>(pixels_.data()), width_ * 4);
    g_object_unref(texture);
    gsk_render_node_unref(node);
  }
  // Premultiplied ARGB in native order; the background is opaque, so it is plain RGB.
  std::uint32_t at(int x, int y) const { return pixels_.at(size_t(y) * width_ + x) & 0xFFFFFF; }
  // With its opacity, for a widget drawn without a background.
  std::uint32_t argb_at(int x, int y) const { return pixels_.at(size_t(y) * width_ + x); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
};

// The share of a pane's address box drawn in the colour that marks a pane
// whose page waits on a question.
inline double marked_as_asking(Gtk::Widget& box) {
  EXPECT_TRUE(wait_for_frame(box));
  Rendering drawn(box);
  int in_mark = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) in_mark += drawn.at(x, y) == 0xfcaf3e;
  return double(in_mark) / (drawn.width() * drawn.height());
}
