#include "controls/pictures.h"

#include <gtkmm/snapshot.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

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

std::string resource_path(const std::string& name) { return "/org/norvex/explorer/" + name; }

// Decodes a list of pictures on a thread of its own. A picture is taken once,
// by the main thread, which waits for it if it is not ready yet.
class AheadDecoder {
 public:
  void start(const std::vector<std::string>& names) {
    if (thread_.joinable()) return;
    for (const auto& name : names) pending_[name] = nullptr;
    thread_ = std::thread([this, names] {
      for (const auto& name : names) {
        GdkTexture* texture = gdk_texture_new_from_resource(resource_path(name).c_str());
        std::lock_guard lock(mutex_);
        pending_.at(name) = texture;
        ready_.notify_all();
      }
    });
  }

  // The picture with its reference, or null when it was not asked for ahead.
  GdkTexture* take(const std::string& name) {
    std::unique_lock lock(mutex_);
    auto entry = pending_.find(name);
    if (entry == pending_.end()) return nullptr;
    ready_.wait(lock, [&] { return entry->second != nullptr; });
    GdkTexture* texture = entry->second;
    pending_.erase(entry);
    return texture;
  }

  ~AheadDecoder() {
    if (thread_.joinable()) thread_.join();
    for (auto& [name, texture] : pending_) g_clear_object(&texture);
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::map<std::string, GdkTexture*> pending_;
  std::thread thread_;
};

AheadDecoder& ahead() {
  static AheadDecoder decoder;
  return decoder;
}
}  // namespace

void decode_ahead(const std::vector<std::string>& names) { ahead().start(names); }

Glib::RefPtr<Gdk::Texture> picture(const std::string& name) {
  static std::map<std::string, Glib::RefPtr<Gdk::Texture>> loaded;
  auto& texture = loaded[name];
  if (texture) return texture;
  if (GdkTexture* decoded = ahead().take(name))
    texture = Glib::wrap(decoded);
  else
    texture = Gdk::Texture::create_from_resource(resource_path(name));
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
