#include "controls/page_layer.h"

#include <algorithm>

#include "controls/accessible.h"
#include "controls/focus.h"

PageLayer::PageLayer(Gtk::Widget& page) : page_(page) {
  // Only a holder: screen readers go straight to the page and its questions.
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_GENERIC);
  set_child(page);
}

PageLayer::~PageLayer() {
  for (auto& question : questions_) remove_overlay(*question.widget);
  unset_child();
}

void PageLayer::hold(Gtk::Widget& question) {
  question.set_halign(Gtk::Align::CENTER);
  question.set_valign(Gtk::Align::START);
  add_overlay(question);
  questions_.push_back({&question, true});
  hold_page_while_asked();
}

void PageLayer::answered(Gtk::Widget& question) {
  for (auto& held : questions_)
    if (held.widget == &question) held.waits = false;
  question.set_valign(Gtk::Align::END);
  hold_page_while_asked();
}

void PageLayer::release(Gtk::Widget& question) {
  auto found = std::find_if(questions_.begin(), questions_.end(), [&](auto& held) { return held.widget == &question; });
  if (found == questions_.end()) return;
  bool had_keyboard = has_focus_within(question);
  questions_.erase(found);
  remove_overlay(question);
  hold_page_while_asked();
  if (!had_keyboard) return;
  if (auto* next = this->question())
    next->child_focus(Gtk::DirectionType::TAB_FORWARD);
  else
    page_.grab_focus();
}

void PageLayer::hold_page_while_asked() {
  page_.set_sensitive(std::none_of(questions_.begin(), questions_.end(), [](auto& held) { return held.waits; }));
}
