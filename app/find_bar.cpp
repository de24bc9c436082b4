#include "app/find_bar.h"

#include <gtk/gtk.h>

#include "controls/accessible.h"

std::string matches_text(const engine::FindMatches& matches) {
  using State = engine::FindMatches::State;
  switch (matches.state()) {
    case State::Unknown: return "";
    case State::None: return "Sin coincidencias";
    case State::At:
      return std::to_string(matches.current()) + " de " + (matches.more() ? "más de " : "") +
             std::to_string(matches.count());
  }
  return "";
}

FindBar::FindBar(const std::string& name, Asks asks)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6), asks_(std::move(asks)) {
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_GROUP);
  set_accessible_name(*this, name);
  add_css_class("background");
  add_css_class("frame");
  add_css_class("pane-find");
  set_margin(6);
  // Narrow enough for a pane side by side with the other, at 481 pixels:
  // there the box gives up width first, and the count wraps.
  Text.set_width_chars(8);
  Text.set_hexpand(true);
  set_accessible_name(Text, "Buscar");
  set_accessible_role(status_, GTK_ACCESSIBLE_ROLE_STATUS);
  Count.set_width_chars(6);
  Count.set_max_width_chars(16);
  Count.set_wrap(true);
  Count.set_justify(Gtk::Justification::CENTER);
  status_.set_margin_start(6);
  status_.set_margin_end(6);
  status_.append(Count);
  for (auto* part : std::initializer_list<Gtk::Widget*>{&Text, &Previous, &Next, &status_, &Close}) {
    part->set_valign(Gtk::Align::CENTER);
    append(*part);
  }

  Text.signal_changed().connect([this] { asks_.find(Text.get_text().raw()); });
  Text.signal_activate().connect([this] { asks_.next(); });
  Next.signal_clicked().connect([this] { asks_.next(); });
  Previous.signal_clicked().connect([this] { asks_.previous(); });
  Close.signal_clicked().connect([this] { asks_.close(); });
}

engine::FindBar::Show FindBar::over(PageLayer& layer, const std::string& name) {
  return [&layer, name](Asks asks) -> std::unique_ptr<engine::FindBar> {
    auto bar = std::make_unique<FindBar>(name, std::move(asks));
    layer.show_bar(*bar);
    bar->again();
    return bar;
  };
}

void FindBar::matches(const engine::FindMatches& matches) {
  auto text = matches_text(matches);
  if (Count.get_text().raw() == text) return;
  Count.set_text(text);
  set_accessible_name(status_, text);
  say(text);
}

void FindBar::again() {
  if (auto* layer = dynamic_cast<PageLayer*>(get_parent()); layer && layer->in_sight()) Text.grab_focus();
}

void FindBar::withdraw() {
  if (auto* layer = dynamic_cast<PageLayer*>(get_parent())) layer->release(*this);
}

void FindBar::say(const std::string& text) {
  if (text.empty()) return;
  // Before GTK 4.14 a reader hears the count as the status it is, when it looks.
  announce_to_readers(status_, text);
}
