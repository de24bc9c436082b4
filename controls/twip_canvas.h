#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/frame.h>
#include <gtkmm/widget.h>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "controls/twips.h"

// A client area whose controls sit at fixed positions given in twips, the way
// every window of the program is defined. Controls added later lie under those
// added before, so a window adds its controls in its listed stacking order,
// top first. Anything outside the area is clipped, and Tab follows the order
// given by set_tab_order() rather than the controls' positions on screen.
class TwipCanvas : public Glib::ExtraClassInit, public Gtk::Widget {
 public:
  TwipCanvas(double width_twips, double height_twips);
  ~TwipCanvas() override;

  void add_under(Gtk::Widget& control, const TwipRect& rect);
  void move(Gtk::Widget& control, const TwipRect& rect);
  TwipRect placement(const Gtk::Widget& control) const;

  void set_tab_order(std::vector<Gtk::Widget*> order);

  // The control paints every pixel of its rectangle (a web page does), so
  // controls wholly beneath it are not drawn: in "Normal" the covered pane's
  // page would otherwise be drawn again, unseen, whenever either page changes.
  void set_opaque(Gtk::Widget& control);

  // Without a colour of its own the canvas shows the theme's window face.
  void set_background(std::optional<Gdk::RGBA> colour);
  std::optional<Gdk::RGBA> background() const { return background_; }

 protected:
  // A widget that fills the whole canvas under every control.
  void set_backdrop(Gtk::Widget& backdrop);

  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  static void class_init(void* g_class, void* class_data);
  bool move_focus(Gtk::DirectionType direction);
  bool covered(Gtk::Widget& control) const;

  double width_twips_;
  double height_twips_;
  Gtk::Widget* backdrop_ = nullptr;
  // Keyed by the toolkit's widget, so a control destroyed before its canvas
  // leaves nothing behind that the canvas would touch.
  std::map<const GtkWidget*, TwipRect> placements_;
  std::vector<GtkWidget*> tab_order_;
  std::set<const GtkWidget*> opaque_;
  std::optional<Gdk::RGBA> background_;
};

// A group box: its caption and border drawn over the whole rectangle, with its
// own controls placed relative to the frame's top-left corner, above the caption.
class TwipFrame : public TwipCanvas {
 public:
  TwipFrame(const Glib::ustring& caption, double width_twips, double height_twips);

 private:
  Gtk::Frame border_;
};
