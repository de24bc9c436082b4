#include "app/download_panel.h"

#include <glib.h>

#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

#include "controls/accessible.h"
#include "controls/focus.h"
#include "controls/idle_delete.h"
#include "engine/rules/downloads.h"
#include "engine/rules/plain_text.h"

std::string size_text(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  // One decimal below ten, as "1,2 MB"; whole numbers above, as "345 KB".
  std::uint64_t unit = 1000;
  for (const char* name : {"KB", "MB", "GB"}) {
    std::uint64_t tenths = (bytes * 10 + unit / 2) / unit;
    if (tenths < 100) return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " " + name;
    std::uint64_t whole = (bytes + unit / 2) / unit;
    if (whole < 1000 || std::string(name) == "GB") return std::to_string(whole) + " " + name;
    unit *= 1000;
  }
  return std::to_string(bytes) + " bytes";
}

std::string question_text(const engine::DownloadOffer& offer) {
  std::string size = offer.size ? " (" + size_text(*offer.size) + ")" : "";
  return "¿Guardar «" + engine::plain_line(offer.file) + "»" + size + " de " + engine::plain_line(offer.site) + "?";
}

std::string progress_text(const std::string& file, std::uint64_t received, std::optional<std::uint64_t> total) {
  std::string done =
      total ? std::to_string(std::min<std::uint64_t>(100, received * 100 / *total)) + " %" : size_text(received);
  return "Descargando «" + engine::plain_line(file) + "»: " + done;
}

std::string end_text(const std::string& chosen, engine::DownloadEnd end, const std::string& saved_as) {
  using engine::DownloadEnd;
  auto file = engine::plain_line(chosen);
  switch (end) {
    case DownloadEnd::Saved: {
      g_autofree char* name = g_path_get_basename(saved_as.c_str());
      g_autofree char* parent = g_path_get_dirname(saved_as.c_str());
      g_autofree char* folder = g_path_get_basename(parent);
      return "«" + engine::plain_line(name) + "» guardado en " + engine::plain_line(folder);
    }
    case DownloadEnd::Cancelled: return "Descarga de «" + file + "» cancelada";
    case DownloadEnd::NoSpace: return "No se pudo guardar «" + file + "»: no queda espacio en el disco";
    case DownloadEnd::CannotWrite: return "No se pudo guardar «" + file + "»: no se puede escribir en la carpeta";
    case DownloadEnd::ConnectionLost: return "No se pudo guardar «" + file + "»: se cortó la conexión";
    case DownloadEnd::ServerError:
      return "No se pudo guardar «" + file + "»: el servidor respondió con un error en lugar del archivo";
  }
  return "";
}

std::string open_failure_text(const std::string& saved_as, bool in_folder, OpenFailure failure) {
  g_autofree char* name = g_path_get_basename(saved_as.c_str());
  std::string what = in_folder ? "No se pudo mostrar «" + engine::plain_line(name) + "» en su carpeta: "
                               : "No se pudo abrir «" + engine::plain_line(name) + "»: ";
  switch (failure) {
    case OpenFailure::Gone: return what + "el archivo ya no está donde se guardó";
    case OpenFailure::NoApplication:
      return what + (in_folder ? "ninguna aplicación abre carpetas" : "ninguna aplicación abre este tipo de archivo");
    case OpenFailure::Refused: return what + "el escritorio respondió con un error";
  }
  return what;
}

ProgramQuestion::ProgramQuestion(std::function<void()> opened, std::function<void()> answered)
    : PanePanel("Descarga"), opened_(std::move(opened)), answered_(std::move(answered)) {
  wrap(Message);
  lay_out({&Message}, {&Cancel, &Open}, Message);
  Open.signal_clicked().connect([this] { answer(true); });
  Cancel.signal_clicked().connect([this] { answer(false); });
}

ProgramQuestion::~ProgramQuestion() { release(); }

void ProgramQuestion::answer(bool open) {
  if (!answered_ || (open && !ready_.ready())) return;
  auto opened = std::move(opened_);
  auto answered = std::move(answered_);
  answered_ = nullptr;
  if (open) opened();
  answered();
}

DownloadPanel::DownloadPanel(const engine::DownloadOffer& offer, std::function<void()> saved,
                             std::function<void()> cancelled, std::function<void(const std::string& path)> saved_as)
    : PanePanel("Descarga"),
      file_(offer.file),
      saved_(std::move(saved)),
      cancelled_(std::move(cancelled)),
      saved_as_(std::move(saved_as)) {
  Message.set_text(question_text(offer));
  wrap(Message);
  wrap(Problem);
  Problem.set_visible(false);
  Progress.set_visible(false);
  set_accessible_name(Progress, "Progreso de la descarga");
  Close.set_visible(false);
  Open.set_visible(false);
  ShowInFolder.set_visible(false);
  SaveAs.set_visible(static_cast<bool>(saved_as_));

  // "Guardar como…" before "Cancelar" and "Guardar", so that Tab goes straight between those two.
  lay_out({&Message, &Problem, &Progress}, {&SaveAs, &Cancel, &Save, &Open, &ShowInFolder, &Close}, Message);

  Save.signal_clicked().connect(sigc::mem_fun(*this, &DownloadPanel::on_Save_click));
  SaveAs.signal_clicked().connect(sigc::mem_fun(*this, &DownloadPanel::on_SaveAs_click));
  Cancel.signal_clicked().connect(sigc::mem_fun(*this, &DownloadPanel::on_Cancel_click));
  Open.signal_clicked().connect(sigc::mem_fun(*this, &DownloadPanel::on_Open_click));
  ShowInFolder.signal_clicked().connect(sigc::mem_fun(*this, &DownloadPanel::on_ShowInFolder_click));
  Close.signal_clicked().connect(sigc::mem_fun(*this, &DownloadPanel::close));
}

DownloadPanel::~DownloadPanel() {
  chooser_.reset();
  program_question_.reset();
  release();
}

GtkWindow* DownloadPanel::window() const {
  auto* root = const_cast<DownloadPanel*>(this)->get_root();
  return root ? GTK_WINDOW(root->gobj()) : nullptr;
}

void DownloadPanel::on_Save_click() {
  if (saving_ || ended_ || !ready_.ready()) return;
  chooser_.reset();
  saving();
  saved_();
}

void DownloadPanel::on_SaveAs_click() {
  if (saving_ || ended_ || !ready_.ready() || !saved_as_) return;
  // Cancelled, the chooser leaves the question as it was.
  chooser_ = std::make_unique<SaveChooser>(window(), engine::download_folder(), file_, [this](const std::string& path) {
    if (saving_ || ended_) return;
    saving();
    saved_as_(path);
  });
}

void DownloadPanel::saving() {
  saving_ = true;
  // Answered: the page is the user's again while the file comes, and what
  // waited behind the question comes up, with the keyboard the user had here.
  if (auto* layer = this->layer()) layer->answered(*this);
  Save.set_visible(false);
  SaveAs.set_visible(false);
  Progress.set_visible(true);
  Message.set_text(progress_text(file_, 0, std::nullopt));
}

void DownloadPanel::on_Cancel_click() {
  if (ended_) return;
  if (saving_) {
    cancelled_();
    return;
  }
  chooser_.reset();
  ended_ = true;
  answering_ = true;
  close();
  cancelled_();
}

void DownloadPanel::close() { release(); }

void DownloadPanel::show_progress(std::uint64_t received, std::optional<std::uint64_t> total) {
  // The engine reports every piece received: the text changes, for a screen
  // reader to say, only when what it shows does.
  auto text = progress_text(file_, received, total);
  if (ended_ || Message.get_text().raw() == text) return;
  Message.set_text(text);
  if (total)
    Progress.set_fraction(std::min(1.0, static_cast<double>(received) / static_cast<double>(*total)));
  else
    Progress.pulse();
}

void DownloadPanel::show_end(engine::DownloadEnd end, const std::string& saved_as) {
  bool had_keyboard = Cancel.has_focus();
  ended_ = true;
  Message.set_text(end_text(file_, end, saved_as));
  if (end == engine::DownloadEnd::Saved) Progress.set_fraction(1.0);
  Progress.set_visible(end == engine::DownloadEnd::Saved);
  Save.set_visible(false);
  SaveAs.set_visible(false);
  Cancel.set_visible(false);
  bool saved = end == engine::DownloadEnd::Saved && !saved_as.empty();
  if (saved) saved_path_ = saved_as;
  Open.set_visible(saved);
  ShowInFolder.set_visible(saved);
  Close.set_visible(true);
  if (small_) Progress.set_visible(false);
  if (had_keyboard) Close.grab_focus();
  // Ended before the user answered (the server's error, the connection
  // lost), it asks nothing more: the page is the user's again, and what
  // waited behind it comes up.
  if (!saving_)
    if (auto* layer = this->layer()) layer->answered(*this);
}

void DownloadPanel::open(bool in_folder) {
  Problem.set_visible(false);
  set_accessible_description(in_folder ? ShowInFolder : Open, "");
  // The desktop answers when it will, perhaps once the panel has gone.
  auto failed = sigc::track_obj([this, in_folder](OpenFailure failure) { show_failure(in_folder, failure); }, *this);
  if (in_folder)
    show_in_folder(window(), saved_path_, failed);
  else
    open_on_desktop(window(), saved_path_, failed);
}

// Said where the user is, by the button just pressed: a reader hears it as
// that button's message, or, before GTK 4.14, as what it now says of itself.
// (The text that just came has no reader's connection yet to announce by.)
void DownloadPanel::show_failure(bool in_folder, OpenFailure failure) {
  auto text = open_failure_text(saved_path_, in_folder, failure);
  Problem.set_text(text);
  Problem.set_visible(true);
  auto& pressed = in_folder ? ShowInFolder : Open;
  if (!announce_to_readers(pressed, text)) set_accessible_description(pressed, text);
}

void DownloadPanel::on_Open_click() {
  if (saved_path_.empty() || program_question_) return;
  if (!opening_would_run(saved_path_)) {
    open(false);
    return;
  }
  auto* layer = this->layer();
  if (!layer) return;
  bool had_keyboard = Open.has_focus();
  program_question_ =
      std::make_unique<ProgramQuestion>([this] { open(false); }, [this] { on_program_question_answered(); });
  layer->hold(*program_question_, true);
  // A stray Enter or space opens nothing.
  if (had_keyboard) program_question_->Cancel.grab_focus();
}

void DownloadPanel::on_program_question_answered() {
  bool had_keyboard = has_focus_within(*program_question_);
  program_question_->release();
  // Answered inside its own click: it goes once that has returned.
  delete_when_idle(std::move(program_question_));
  if (had_keyboard && Open.get_visible()) Open.grab_focus();
}

void DownloadPanel::on_ShowInFolder_click() {
  if (!saved_path_.empty()) open(true);
}

void DownloadPanel::shrink() {
  if (small_) return;
  small_ = true;
  add_css_class("small");
  set_margin(4);
  Message.set_wrap(false);
  Message.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  Message.set_hexpand(true);
  Problem.set_wrap(false);
  Problem.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  Progress.set_visible(false);
  content().set_orientation(Gtk::Orientation::HORIZONTAL);
  content().set_margin(6);
  buttons().set_valign(Gtk::Align::CENTER);
}

// How the engine follows a download's panel: the panel shows how the
// download goes, and goes when the engine lets the question go. The engine
// lets it go inside the panel's own "Cancelar" too: then it is destroyed
// once that click returns.
class DownloadPanels::Followed final : public engine::DownloadQuestion {
 public:
  explicit Followed(std::unique_ptr<DownloadPanel> panel) : panel_(std::move(panel)) {}
  ~Followed() override {
    if (!panel_->answering()) return;
    panel_->release();
    delete_when_idle(std::move(panel_));
  }

  void progress(std::uint64_t received, std::optional<std::uint64_t> total) override {
    panel_->show_progress(received, total);
  }
  void ended(engine::DownloadEnd end, const std::string& saved_as) override { panel_->show_end(end, saved_as); }
  void page_left() override { panel_->shrink(); }

 private:
  std::unique_ptr<DownloadPanel> panel_;
};

engine::DownloadQuestion::Show DownloadPanels::over(PageLayer& layer, std::function<bool()> user_is_here) {
  return [&layer, user_is_here = std::move(user_is_here)](const engine::DownloadOffer& offer,
                                                          engine::DownloadQuestion::Answers answers) {
    auto panel = std::make_unique<DownloadPanel>(offer, std::move(answers.save), std::move(answers.cancel),
                                                 std::move(answers.save_as));
    bool here = user_is_here();
    layer.hold(*panel, true);
    // A stray Enter or space saves nothing.
    if (here) panel->Cancel.grab_focus();
    return std::make_unique<Followed>(std::move(panel));
  };
}
