#include "app/pane.h"

#include <glibmm/main.h>
#include <gtkmm/root.h>

#include <algorithm>

#include "engine/rules/address.h"
#include "history/module1.h"

BackForward after_click(PaneClick click, BackForward now) {
  switch (click) {
    case PaneClick::Ir: return {true, now.forward};
    case PaneClick::Back: return {false, true};
    case PaneClick::Forward: return {true, false};
  }
  return now;
}

Pane::Pane(engine::Browser& browser, AddressBox& address, Gtk::Button& ir, Gtk::Button& back, Gtk::Button& forward,
           Gtk::Button& refresh, Gtk::Button& stop)
    : browser(browser), address(address), ir(ir), back(back), forward(forward), refresh(refresh), stop(stop) {
  ir.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_ir_click));
  back.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_back_click));
  forward.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_forward_click));
  refresh.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_refresh_click));
  stop.signal_clicked().connect(sigc::mem_fun(*this, &Pane::on_stop_click));
  address.signal_changed().connect(sigc::mem_fun(*this, &Pane::on_address_changed));
  browser.signal_NavigateComplete2().connect(
      sigc::hide(sigc::hide(sigc::mem_fun(*this, &Pane::on_browser_NavigateComplete2))));
}

Pane::~Pane() { next_write_.disconnect(); }

void Pane::on_ir_click() {
  typed_ = false;
  auto typed = address.get_text();
  browser.Navigate2(typed);
  Module1::TextoHistorial.append_entry(typed.raw());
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

void Pane::on_address_changed() {
  if (!writing_) typed_ = true;
}

void Pane::on_browser_NavigateComplete2() {
  // A page can change its address thousands of times a second, and a long
  // address takes milliseconds to lay out: the box takes at most one location
  // a frame, waiting after a slow write four times as long as it took, so the
  // window keeps answering. The last location always reaches the box.
  if (next_write_.connected()) return;
  gint64 now = g_get_monotonic_time();
  if (now >= quiet_until_) return write_location();
  next_write_ = Glib::signal_timeout().connect(
      [this] {
        write_location();
        return false;
      },
      unsigned((quiet_until_ - now + 999) / 1000));
}

void Pane::write_location() {
  // What the user is typing is not lost to a page that changes its address:
  // the box follows the pane again once the user leaves it or sends it.
  if (typed_ && address_has_focus()) return;
  typed_ = false;
  // The box may already show the location, as typed: writing it again would
  // only move the user's cursor and lay the text out anew.
  auto location = browser.LocationURL();
  if (address.holds(location.raw())) return;
  gint64 start = g_get_monotonic_time();
  writing_ = true;
  address.set_text(location);
  // Whose page it is shows whole: the box scrolls, where the address is
  // longer than it, to the end of the host, the site's own name.
  if (!address_has_focus())
    address.set_position(
        int(g_utf8_pointer_to_offset(location.c_str(), location.c_str() + engine::host_end(location.raw()))));
  writing_ = false;
  gint64 end = g_get_monotonic_time();
  constexpr gint64 kFrame = 16'000;
  quiet_until_ = end + std::max(kFrame, 4 * (end - start));
}

bool Pane::address_has_focus() const { return has_focus_within(address); }

void Pane::on_page_asking(bool asking) {
  if (asking)
    address.add_css_class("page-asks");
  else
    address.remove_css_class("page-asks");
}

void Pane::set_buttons(PaneClick click) {
  auto next = after_click(click, {back.get_sensitive(), forward.get_sensitive()});
  back.set_sensitive(next.back);
  forward.set_sensitive(next.forward);
}
