#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "controls/page_layer.h"
#include "engine/browser.h"
#include "engine/rules/find_matches.h"

// What the bar says of where the find stands: "3 de 12", "Sin
// coincidencias", or nothing while there is nothing to say.
std::string matches_text(const engine::FindMatches& matches);

// The find in a pane's page, at the foot of that page: the text looked
// for, the way to the previous and the next match, how many there are, and
// "Cerrar". It holds nothing up, the page under it stays the user's, and it
// takes the keyboard only as the user opens it there. Enter in the text goes
// to the next match.
class FindBar : public Gtk::Box, public engine::FindBar {
 public:
  // Shows each find over the page of the layer, named for a screen reader
  // as given. Only the user opens it, from the menu of that pane's page: it
  // takes the keyboard, unless the pane is out of sight.
  static Show over(PageLayer& layer, const std::string& name);

  FindBar(const std::string& name, Asks asks);
  ~FindBar() override { withdraw(); }

  void matches(const engine::FindMatches& matches) override;
  void again() override;
  void withdraw() override;

  Gtk::Entry Text;
  Gtk::Button Previous{"Anterior"};
  Gtk::Button Next{"Siguiente"};
  Gtk::Label Count;
  Gtk::Button Close{"Cerrar"};

 private:
  // A screen reader says the count as it changes.
  void say(const std::string& text);

  Asks asks_;
  Gtk::Box status_;  // holds the count
};
