/*
 * Turns a dialog's table of placements into placed controls and a Tab order for each container,
 * and adapts toggles into clicks.
 */
#include "controls/dialog_layout.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <map>
#include <vector>

#include "controls/accessible.h"
#include "controls/window_frame.h"

void lay_out(std::initializer_list<Placement> definition) {
  std::vector<const Placement*> by_tab_index;
  for (const auto& p : definition) {
    p.container.add_under(p.control, p.rect);
    p.control.set_visible(p.shown);
    hide_decorations(p.control);
    if (p.tab_index >= 0) by_tab_index.push_back(&p);
  }
  // Stable, so controls with equal indices keep their listed order.
  std::stable_sort(by_tab_index.begin(), by_tab_index.end(),
                   [](const Placement* a, const Placement* b) { return a->tab_index < b->tab_index; });
  // Indices are compared only within a container: 5 and 9 in one become its first and second
  // stops.
  std::map<TwipCanvas*, std::vector<Gtk::Widget*>> tab_orders;
  for (const auto* p : by_tab_index) tab_orders[&p->container].push_back(&p->control);
  for (auto& [container, order] : tab_orders) container->set_tab_order(std::move(order));
}

void connect_click(Gtk::CheckButton& option, std::function<void()> handler) {
  // The signal also fires on clearing, hence the check of the state.
  option.signal_toggled().connect([&option, handler = std::move(handler)] {
    if (option.get_active()) handler();
  });
}
