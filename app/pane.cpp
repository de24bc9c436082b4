#include "app/pane.h"

#include "history/module1.h"

BackForward after_click(PaneClick click, BackForward now) {
  switch (click) {
    case PaneClick::Ir:
      return {true, now.forward};
    case PaneClick::Back:
      return {false, true};
    case PaneClick::Forward:
      return {true, false};
  }
  return now;
}

Pane::Pane(engine::Browser& browser, Gtk::Entry& address, Gtk::Button& ir, Gtk::Button& back, Gtk::Button& forward,
           Gtk::Button& refresh, Gtk::Button& stop)
    : browser(browser), address(address), ir(ir), back(back), forward(forward), refresh(refresh), stop(stop) {
  ir.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_ir_click));
  back.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_back_click));
  forward.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_forward_click));
  refresh.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_refresh_click));
  stop.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_stop_click));
  browser.signal_NavigateComplete2().connect(sigc::hide(sigc::hide(sigc::mem_fun(*this, &Pane::on_browser_NavigateComplete2))));
}

void Pane::on_ir_click() {
  browser.Navigate2(address.get_text());
  Module1::TextoHistorial.append_entry(address.get_text().raw());
  set_buttons(PaneClick::Ir);
}

void Pane::on_back_click() {
  browser.GoBack();
  set_buttons(PaneClick::Back);
}

void Pane::on_forward_click() {
  browser.GoForward();
  set_buttons(PaneClick::Forward);
}

void Pane::on_refresh_click() { browser.Refresh(); }

void Pane::on_stop_click() { browser.Stop(); }

void Pane::on_browser_NavigateComplete2() {
  // The box may already show the location, as typed: writing it again would
  // only move the user's cursor and lay the text out anew.
  auto location = browser.LocationURL();
  if (address.get_text() != location) address.set_text(location);
}

void Pane::set_buttons(PaneClick click) {
  auto next = after_click(click, {back.get_sensitive(), forward.get_sensitive()});
  back.set_sensitive(next.back);
  forward.set_sensitive(next.forward);
}
