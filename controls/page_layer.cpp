#include "controls/page_layer.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerfocus.h>

#include <algorithm>

#include "controls/accessible.h"
#include "controls/focus.h"

namespace {
// GTK 4.14 gives readers no name of a generic widget, which the engine's page
// is: there the holder takes the page's name, read as a group with the page
// and its questions inside it. Before, readers go straight to the named page.
bool holder_takes_the_name() { return gtk_get_minor_version() >= 14; }

}  // namespace

void announce_from(Gtk::Widget& widget, const std::string& text) {
  for (auto* up = widget.get_parent(); up; up = up->get_parent())
    if (auto* layer = dynamic_cast<PageLayer*>(up)) return layer->announce(text);
}

PageLayer::PageLayer(Gtk::Widget& page) : page_(page) {
  set_accessible_role(*this, holder_takes_the_name() ? GTK_ACCESSIBLE_ROLE_GROUP : GTK_ACCESSIBLE_ROLE_GENERIC);
  set_child(page);
  signal_get_child_position().connect(sigc::mem_fun(*this, &PageLayer::place), false);
  auto back = Gtk::EventControllerFocus::create();
  back->signal_enter().connect(sigc::mem_fun(*this, &PageLayer::tell_unheard));
  page.add_controller(back);
}

Gtk::Widget& PageLayer::read_as_the_page() {
  return holder_takes_the_name() ? static_cast<Gtk::Widget&>(*this) : page_;
}

void PageLayer::set_reader_name(const std::string& name) { set_accessible_name(read_as_the_page(), name); }

void PageLayer::set_reader_description(const std::string& description) {
  description_ = description;
  set_accessible_description(read_as_the_page(), description);
}

// Before GTK 4.14 a reader hears only what changes on the control it is on:
// the page's description then tells it after whose the page is, as soon as
// the keyboard is back on the page from the menu that changed it.
void PageLayer::announce(const std::string& text) {
  if (announce_to_readers(*this, text)) return;
  unheard_ = text;
  // The menu may give the keyboard back without the page's losing it.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &PageLayer::tell_if_on_page), Glib::PRIORITY_LOW);
}

void PageLayer::tell_if_on_page() {
  if (has_focus_within(page_)) tell_unheard();
}

void PageLayer::tell_unheard() {
  if (unheard_.empty()) return;
  set_accessible_description(read_as_the_page(), description_.empty() ? unheard_ : description_ + ". " + unheard_);
  unheard_.clear();
}

PageLayer::~PageLayer() {
  // The questions and the page are held by reference, so they are detached here, not destroyed.
  for (auto& question : questions_) remove_overlay(*question.widget);
  unset_child();
}

void PageLayer::hold(Gtk::Widget& question, bool alone) {
  question.set_halign(Gtk::Align::CENTER);
  question.set_valign(Gtk::Align::START);
  // Focus cannot enter a widget that cannot take it, nor anything inside it;
  // the question's own can-focus tells it whether it is in sight.
  question.set_can_focus(in_sight_);
  question.set_visible(false);
  add_overlay(question);
  questions_.push_back({&question, true, alone});
  bring_up();
  hold_page_while_asked();
}

void PageLayer::show_bar(Gtk::Widget& bar) {
  bar.set_halign(Gtk::Align::CENTER);
  bar.set_valign(Gtk::Align::END);
  bar.set_can_focus(in_sight_);
  bar.set_visible(false);
  add_overlay(bar);
  questions_.push_back({&bar, false, false, true});
  bring_up();
}

void PageLayer::answered(Gtk::Widget& question) {
  bool had_keyboard = has_focus_within(question);
  for (auto& held : questions_)
    if (held.widget == &question) held.waits = false;
  question.set_valign(Gtk::Align::END);
  hold_page_while_asked();
  // The user answering one question is there for the next.
  if (bring_up() && had_keyboard) give_keyboard_to_question();
}

bool PageLayer::place(Gtk::Widget* question, Gdk::Rectangle& where) {
  auto found = std::find_if(questions_.begin(), questions_.end(), [&](auto& held) { return held.widget == question; });
  if (found == questions_.end() || found->waits) return false;
  int bottom = get_height();
  for (auto held = questions_.rbegin(); held != questions_.rend(); ++held) {
    if (held->waits || !held->widget->get_visible()) continue;
    int least = 0, natural = 0, baseline = 0;
    held->widget->measure(Gtk::Orientation::HORIZONTAL, -1, least, natural, baseline, baseline);
    int width = std::max(least, std::min(natural, get_width()));
    held->widget->measure(Gtk::Orientation::VERTICAL, width, least, natural, baseline, baseline);
    bottom -= natural;
    if (held->widget != question) continue;
    where = Gdk::Rectangle((get_width() - width) / 2, bottom, width, natural);
    return true;
  }
  return false;
}

Gtk::Widget* PageLayer::question() const {
  for (auto held = questions_.rbegin(); held != questions_.rend(); ++held)
    if (held->widget->get_visible() && !held->bar) return held->widget;
  return nullptr;
}

bool PageLayer::bring_up() {
  bool came_up = false;
  for (auto& held : questions_) {
    if (!held.widget->get_visible()) {
      held.widget->set_visible(true);
      came_up = true;
    }
    if (held.waits && held.alone) break;
  }
  return came_up;
}

void PageLayer::release(Gtk::Widget& question) {
  auto found = std::find_if(questions_.begin(), questions_.end(), [&](auto& held) { return held.widget == &question; });
  if (found == questions_.end()) return;
  bool had_keyboard = has_focus_within(question);
  questions_.erase(found);
  remove_overlay(question);
  hold_page_while_asked();
  bring_up();
  if (!had_keyboard) return;
  if (this->question())
    give_keyboard_to_question();
  else
    page_.grab_focus();
}

void PageLayer::set_in_sight(bool in_sight) {
  if (in_sight == in_sight_) return;
  in_sight_ = in_sight;
  bool had_keyboard = has_focus_within(*this);
  set_can_focus(in_sight);
  for (auto& held : questions_) held.widget->set_can_focus(in_sight);
  // Keys typed where the user sees nothing go nowhere.
  if (auto* root = get_root(); root && had_keyboard) root->unset_focus();
}

void PageLayer::give_keyboard_to_question() {
  if (auto* top = question()) top->child_focus(Gtk::DirectionType::TAB_FORWARD);
}

void PageLayer::hold_page_while_asked() {
  bool asking = std::any_of(questions_.begin(), questions_.end(), [](auto& held) { return held.waits; });
  page_.set_sensitive(!asking);
  // Nor is it there for a reader: behind a prompt() its process answers no
  // one, and a reader looking in waits on it for seconds at every look.
  gtk_accessible_update_state(GTK_ACCESSIBLE(page_.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, asking, -1);
  if (asking == asking_) return;
  asking_ = asking;
  asking_changed_.emit(asking);
}
