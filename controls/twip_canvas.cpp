/*
 * Places child widgets at rectangles kept in twips and turns these into pixels only when GTK
 * measures or allocates. The toolkit's child list doubles as the stacking order, first child
 * lowest, so drawing and the test for hidden controls both walk it. Placements, tab order and
 * opaque marks are kept beside that list, keyed or listed by the underlying GtkWidget. Tab moves
 * are taken over at class level and follow the tab order, while other moves stay with GTK. A frame
 * is the same canvas with a caption border as its lowest child.
 */
#include "controls/twip_canvas.h"

#include <gtk/gtk.h>
#include <gtkmm/snapshot.h>

#include <algorithm>
#include <stdexcept>

#include "controls/accessible.h"

namespace {
// The class that the instance's own type derives from, which still holds the focus handler
// class_init() replaces.
GtkWidgetClass* parent_widget_class(GtkWidget* widget) {
  return GTK_WIDGET_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(widget)));
}
}  // namespace

// ObjectBase is a virtual base, so when a TwipFrame is built the type name given here is ignored
// and the one in the frame's constructor counts.
TwipCanvas::TwipCanvas(double width_twips, double height_twips)
    : Glib::ObjectBase("NorvexTwipCanvas"),
      Glib::ExtraClassInit(&TwipCanvas::class_init),
      width_twips_(width_twips),
      height_twips_(height_twips) {
  set_overflow(Gtk::Overflow::HIDDEN);
  add_css_class("twip-canvas");
  // Only a place for controls: a screen reader goes straight to them.
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_GENERIC);
}

// GTK expects a widget to have no children left when it is finalised. Each unparenting shortens
// the list, so taking the first child again ends the loop.
TwipCanvas::~TwipCanvas() {
  while (auto* child = gtk_widget_get_first_child(GTK_WIDGET(gobj()))) gtk_widget_unparent(child);
}

void TwipCanvas::class_init(void* g_class, void*) {
  GTK_WIDGET_CLASS(g_class)->focus = [](GtkWidget* widget, GtkDirectionType direction) -> gboolean {
    if (direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD) {
      auto* canvas = dynamic_cast<TwipCanvas*>(Glib::wrap(widget));
      return canvas->move_focus(static_cast<Gtk::DirectionType>(direction));
    }
    return parent_widget_class(widget)->focus(widget, direction);
  };
}

// New controls go just above the backdrop, or to the very bottom without one. Adding A and then B
// gives the child list backdrop, B, A, so A is drawn last and lies on top.
void TwipCanvas::add_under(Gtk::Widget& control, const TwipRect& rect) {
  // Drawn first, so under every control added before it.
  if (backdrop_)
    control.insert_after(*this, *backdrop_);
  else if (auto* first = get_first_child())
    control.insert_before(*this, *first);
  else
    control.set_parent(*this);
  placements_[control.gobj()] = rect;
}

// The backdrop gets no entry in placements_, which is what makes size_allocate_vfunc() stretch it
// over the whole canvas.
void TwipCanvas::set_backdrop(Gtk::Widget& backdrop) {
  if (auto* first = get_first_child())
    backdrop.insert_before(*this, *first);
  else
    backdrop.set_parent(*this);
  backdrop_ = &backdrop;
}

void TwipCanvas::move(Gtk::Widget& control, const TwipRect& rect) {
  auto it = placements_.find(control.gobj());
  if (it == placements_.end()) throw std::logic_error("control is not on this canvas");
  it->second = rect;
  // The canvas keeps its own size whatever its controls do, so a new allocation is enough and no
  // new measure is asked for.
  queue_allocate();
}

TwipRect TwipCanvas::placement(const Gtk::Widget& control) const {
  auto it = placements_.find(control.gobj());
  if (it == placements_.end()) throw std::logic_error("control is not on this canvas");
  return it->second;
}

// Replaces the whole list. A control left out of it is not entered by Tab, since move_focus()
// tries only what is listed.
void TwipCanvas::set_tab_order(std::vector<Gtk::Widget*> order) {
  tab_order_.clear();
  for (auto* control : order) tab_order_.push_back(control->gobj());
}

void TwipCanvas::set_opaque(Gtk::Widget& control) {
  opaque_.insert(control.gobj());
  queue_draw();
}

// True only when a single visible opaque sibling contains the whole rectangle, shared edges
// included. Two that cover it between them do not count, so the control is then still drawn.
bool TwipCanvas::covered(Gtk::Widget& control) const {
  auto below = control.get_allocation();
  // Siblings that come later are drawn later, so they lie above.
  for (auto* above = control.get_next_sibling(); above; above = above->get_next_sibling()) {
    if (!above->get_visible() || !opaque_.count(above->gobj())) continue;
    auto top = above->get_allocation();
    if (top.get_x() <= below.get_x() && top.get_y() <= below.get_y() &&
        top.get_x() + top.get_width() >= below.get_x() + below.get_width() &&
        top.get_y() + top.get_height() >= below.get_y() + below.get_height())
      return true;
  }
  return false;
}

void TwipCanvas::set_background(std::optional<Gdk::RGBA> colour) {
  background_ = colour;
  queue_draw();
}

void TwipCanvas::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimum_baseline,
                               int& natural_baseline) const {
  // Minimum and natural are equal, so the canvas asks for exactly its defined size: 7695 by 4695
  // twips gives 513 by 313 pixels. A baseline of -1 means there is none.
  minimum = natural = to_pixels(orientation == Gtk::Orientation::HORIZONTAL ? width_twips_ : height_twips_);
  minimum_baseline = natural_baseline = -1;
}

void TwipCanvas::size_allocate_vfunc(int width, int height, int) {
  for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
    // GTK expects a measure before every allocation; the size itself comes from the definition.
    int ignored_min, ignored_nat, ignored_base1, ignored_base2;
    child->measure(Gtk::Orientation::HORIZONTAL, -1, ignored_min, ignored_nat, ignored_base1, ignored_base2);
    auto it = placements_.find(child->gobj());
    if (it == placements_.end()) {
      child->size_allocate(Gtk::Allocation(0, 0, width, height), -1);
      continue;
    }
    const auto& r = it->second;
    // Each of the four values is rounded by itself: 2880, 360, 4245, 3195 twips become 192, 24,
    // 283, 213 pixels.
    child->size_allocate(Gtk::Allocation(to_pixels(r.Left), to_pixels(r.Top), to_pixels(r.Width), to_pixels(r.Height)),
                         -1);
  }
}

void TwipCanvas::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (background_) snapshot->append_color(*background_, Gdk::Rectangle(0, 0, get_width(), get_height()));
  for (auto* w = get_first_child(); w; w = w->get_next_sibling())
    if (!covered(*w)) snapshot_child(*w, snapshot);
}

bool TwipCanvas::move_focus(Gtk::DirectionType direction) {
  // A copy, so that reversing it for Shift+Tab leaves the stored order alone.
  auto order = tab_order_;
  if (direction == Gtk::DirectionType::TAB_BACKWARD) std::reverse(order.begin(), order.end());
  auto next = order.begin();
  auto gtk_direction = static_cast<GtkDirectionType>(direction);
  // The child holding the focus first gets the chance to move it within itself, as a nested frame
  // does through its own tab order. Only when that fails does the search go on after it: with A,
  // B, C and the focus in B, Tab tries C and Shift+Tab tries A. A focused child missing from the
  // list ends the search at once.
  if (auto* current = gtk_widget_get_focus_child(GTK_WIDGET(gobj()))) {
    if (gtk_widget_child_focus(current, gtk_direction)) return true;
    next = std::find(order.begin(), order.end(), current);
    if (next != order.end()) ++next;
  }
  for (; next != order.end(); ++next)
    if (gtk_widget_child_focus(*next, gtk_direction)) return true;
  // Tells the caller that nothing further here took the focus, so it can leave the canvas.
  return false;
}

// The border must become the backdrop before controls are added, so that add_under() puts them
// above it.
TwipFrame::TwipFrame(const Glib::ustring& caption, double width_twips, double height_twips)
    : Glib::ObjectBase("NorvexTwipFrame"), TwipCanvas(width_twips, height_twips), border_(caption) {
  set_backdrop(border_);
  // The frame is read as a group named by its caption; its border is drawing only.
  set_accessible_role(border_, GTK_ACCESSIBLE_ROLE_GENERIC);
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_GROUP);
  set_accessible_name(*this, caption);
}
