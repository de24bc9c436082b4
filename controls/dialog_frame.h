#pragma once

#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include "controls/twip_canvas.h"

// The window of every dialog: a fixed border with its caption and close box,
// read by screen readers as a dialog, around a client area of the given size
// in twips, where the dialog lays out the controls it holds as members.
class DialogFrame : public Gtk::Window {
 public:
  TwipCanvas& client() { return client_; }

 protected:
  DialogFrame(const Glib::ustring& caption, double width_twips, double height_twips);

 private:
  Gtk::HeaderBar title_bar_;
  TwipCanvas client_;
};

// A dialog as it is opened. Its controls come off the window while they all
// still exist, the focus first, which would otherwise rest on a control
// already destroyed.
template <class Form>
class Dialog final : public Form {
 public:
  using Form::Form;
  ~Dialog() override {
    this->unset_focus();
    this->unset_child();
  }
};
