/*
 * Loads each picture from the program's resources once and shares the texture: image controls
 * fetch theirs when first mapped, buttons at construction, painting it centred and unscaled.
 */
#include "app/pictures.h"

#include <gtkmm/snapshot.h>

#include <map>

Glib::RefPtr<Gdk::Texture> picture(const std::string& name) {
  static std::map<std::string, Glib::RefPtr<Gdk::Texture>> loaded;
  // A new name gets a null entry here, filled below.
  auto& texture = loaded[name];
  if (!texture) texture = Gdk::Texture::create_from_resource("/org/norvex/explorer/" + name);
  return texture;
}

ImageControl::ImageControl(const std::string& picture_name) {
  set_can_shrink(false);
  set_content_fit(Gtk::ContentFit::FILL);
  signal_map().connect([this, picture_name] {
    // A picture set before mapping is kept.
    if (!get_paintable()) set_paintable(picture(picture_name));
  });
}

PictureButton::PictureButton(const std::string& icon_name) : face_(picture(icon_name)) {
  add_css_class("picture-button");
  set_child(face_);
}

PictureButton::Face::Face(Glib::RefPtr<Gdk::Texture> icon) : icon_(std::move(icon)) {
  set_overflow(Gtk::Overflow::HIDDEN);
}

void PictureButton::Face::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                        int& minimum_baseline, int& natural_baseline) const {
  // With no minimum, the face can be smaller than its icon.
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? icon_->get_width() : icon_->get_height();
  minimum_baseline = natural_baseline = -1;
}

void PictureButton::Face::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // A face 20 wide with an icon 30 wide gives -5, and the hidden overflow clips 5 pixels each
  // side.
  int x = (get_width() - icon_->get_width()) / 2;
  int y = (get_height() - icon_->get_height()) / 2;
  snapshot->append_texture(icon_, Gdk::Rectangle(x, y, icon_->get_width(), icon_->get_height()));
}
