#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/button.h>
#include <gtkmm/picture.h>
#include <gtkmm/widget.h>

#include <string>
#include <vector>

// One of the program's built-in pictures by its file name ("back.jpg",
// "titulo1.gif", ...). Every control that shows a picture shares its one texture.
Glib::RefPtr<Gdk::Texture> picture(const std::string& name);

// Starts decoding these pictures on a thread of their own, in this order, while
// the toolkit and the engine start on the main one: picture() then takes each
// one as soon as it is ready. Only a process's first call decodes: later
// ones, from later runs of the program in the same process, find them made.
void decode_ahead(const std::vector<std::string>& names);

// An image control: shows its picture at its natural size from its top-left
// corner, described to screen readers by what it shows.
// The picture is decoded when the control is first shown: most of the window's
// backgrounds and banners stay hidden until the user picks one, and each one
// decoded costs up to 2.3 MiB.
class ImageControl : public Gtk::Picture {
 public:
  explicit ImageControl(const std::string& picture_name);
};

// A button whose face shows an icon at its natural size, centred and cropped
// to the face; greyed and faded while the button is disabled.
class PictureButton : public Gtk::Button {
 public:
  explicit PictureButton(const std::string& icon_name);

 private:
  class Face : public Gtk::Widget {
   public:
    explicit Face(Glib::RefPtr<Gdk::Texture> icon);

   protected:
    void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                       int& natural_baseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_state_flags_changed(Gtk::StateFlags previous) override;

   private:
    Glib::RefPtr<Gdk::Texture> icon_;
  };
  Face face_;
};
