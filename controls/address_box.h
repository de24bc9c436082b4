#pragma once

#include <gtkmm/entry.h>

// A one-line box for a page's address. It holds an address of any length
// whole, but shows and lays out only its first kShown characters: a page can
// give itself an address of megabytes, and laying all of it out would stall
// the window each time it changes. The unseen rest belongs to the end of what
// shows: copying or cutting a selection that reaches that end takes the rest
// with it, and so does deleting up to it.
class AddressBox : public Gtk::Entry {
 public:
  static constexpr unsigned kShown = 32 * 1024;

  AddressBox();

  // The whole address; they hide the toolkit's, which see only what shows.
  Glib::ustring get_text() const;
  void set_text(const Glib::ustring& text);

  // Whether the box holds exactly this text.
  bool holds(const std::string& text) const;

  // The part of the text that is held but not shown.
  bool hides_text() const;

  // Copies or cuts the selection itself where it reaches the unseen rest.
  bool on_copy(bool cut);
};
