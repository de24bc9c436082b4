#include "controls/pictures.h"

#include <gtkmm/snapshot.h>

#include <map>

#include "controls/accessible.h"

namespace {
// What a screen reader says of each picture that a control shows on its own;
// a preview is described like the picture it stands for.
const std::map<std::string, std::string> kDescriptions = {
    {"imagen1.jpg", "Fondo: Imagen1"},  {"imagen1-preview.jpg", "Fondo: Imagen1"},
    {"imagen2.jpg", "Fondo: Imagen2"},  {"imagen2-preview.jpg", "Fondo: Imagen2"},
    {"imagen3.jpg", "Fondo: Imagen3"},  {"imagen3-preview.jpg", "Fondo: Imagen3"},
    {"imagen4.jpg", "Fondo: Imagen4"},  {"imagen4-preview.jpg", "Fondo: Imagen4"},
    {"titulo1.gif", "Título: Titulo1"}, {"titulo2.gif", "Título: Titulo2"},
    {"titulo3.gif", "Título: Titulo3"},
};

// A disabled face: its icon in greys at half strength, the way desktops show
// a command that is not available.
const graphene_matrix_t* greyed() {
  static graphene_matrix_t matrix;
  static bool made = false;
  if (!made) {
    // Rows give each input channel's share of red, green, blue and alpha.
    const float luminance[16] = {
        0.299f, 0.299f, 0.299f, 0,  //
        0.587f, 0.587f, 0.587f, 0,  //
        0.114f, 0.114f, 0.114f, 0,  //
        0,      0,      0,      0.4f,
    };
    graphene_matrix_init_from_float(&matrix, luminance);
    made = true;
  }
  return &matrix;
}
}  // namespace

Glib::RefPtr<Gdk::Texture> picture(const std::string& name) {
  static std::map<std::string, Glib::RefPtr<Gdk::Texture>> loaded;
  auto& texture = loaded[name];
  if (!texture) texture = Gdk::Texture::create_from_resource("/org/norvex/explorer/" + name);
  return texture;
}

ImageControl::ImageControl(const std::string& picture_name) {
  set_can_shrink(false);
  set_content_fit(Gtk::ContentFit::FILL);
  set_accessible_name(*this, kDescriptions.at(picture_name));
  signal_map().connect([this, picture_name] {
    if (!get_paintable()) set_paintable(picture(picture_name));
  });
}

PictureButton::PictureButton(const std::string& icon_name) : face_(picture(icon_name)) {
  add_css_class("picture-button");
  set_child(face_);
}

PictureButton::Face::Face(Glib::RefPtr<Gdk::Texture> icon) : icon_(std::move(icon)) {
  set_overflow(Gtk::Overflow::HIDDEN);
  // The button itself is named by what it does.
  set_accessible_role(*this, GTK_ACCESSIBLE_ROLE_PRESENTATION);
}

void PictureButton::Face::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                        int& minimum_baseline, int& natural_baseline) const {
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? icon_->get_width() : icon_->get_height();
  minimum_baseline = natural_baseline = -1;
}

void PictureButton::Face::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  int x = (get_width() - icon_->get_width()) / 2;
  int y = (get_height() - icon_->get_height()) / 2;
  bool disabled = (get_state_flags() & Gtk::StateFlags::INSENSITIVE) == Gtk::StateFlags::INSENSITIVE;
  if (disabled) gtk_snapshot_push_color_matrix(snapshot->gobj(), greyed(), graphene_vec4_zero());
  snapshot->append_texture(icon_, Gdk::Rectangle(x, y, icon_->get_width(), icon_->get_height()));
  if (disabled) snapshot->pop();
}

void PictureButton::Face::on_state_flags_changed(Gtk::StateFlags previous) {
  Gtk::Widget::on_state_flags_changed(previous);
  queue_draw();
}
