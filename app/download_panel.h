#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/download_open.h"
#include "app/pane_panel.h"
#include "controls/page_layer.h"
#include "controls/ready_delay.h"
#include "engine/browser.h"

// The panel's texts, in Spanish.
std::string size_text(std::uint64_t bytes);
std::string question_text(const engine::DownloadOffer& offer);
std::string progress_text(const std::string& file, std::uint64_t received, std::optional<std::uint64_t> total);
// `saved_as` is the file's path, for a download saved.
std::string end_text(const std::string& file, engine::DownloadEnd end, const std::string& saved_as);
// Why the saved file at the path, or its folder, was not opened.
std::string open_failure_text(const std::string& saved_as, bool in_folder, OpenFailure failure);

// Asked before a saved file that the desktop would run is opened, over the
// page as a download's question is: nothing is opened without "Abrir", which
// waits a moment before it answers, as acting buttons of questions do.
class ProgramQuestion : public PanePanel {
 public:
  // opened: the user's yes; answered: either answer, after which it comes off.
  ProgramQuestion(std::function<void()> opened, std::function<void()> answered);
  ~ProgramQuestion() override;

  bool ready() const { return ready_.ready(); }

  Gtk::Label Message{"Este archivo es un programa: abrirlo lo ejecuta. ¿Abrirlo de todos modos?"};
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Open{"Abrir"};

 private:
  void answer(bool open);

  std::function<void()> opened_;
  std::function<void()> answered_;
  ReadyDelay ready_{*this, {&Open}};
};

// One download a page offers, over that pane's page: it asks the user, with
// "Guardar", "Guardar como…" (the toolkit's chooser of folder and name) and
// "Cancelar", holding the page up as a page's question does, and covered by
// no later one, then lets the page go and follows the download to its end,
// when "Cerrar" takes it away; a saved file can be opened from it ("Abrir")
// or shown in its folder ("Mostrar en la carpeta"). Once the pane shows
// another page, what goes on of it is one small line at the pane's foot
// that names no site: the page under it is not the one it came from.
class DownloadPanel : public PanePanel {
 public:
  // The user done with it, after "Cancelar" while it asks or "Cerrar" at
  // the end, it comes off the page.
  DownloadPanel(const engine::DownloadOffer& offer, std::function<void()> saved, std::function<void()> cancelled,
                std::function<void(const std::string& path)> saved_as = nullptr);
  ~DownloadPanel() override;

  void show_progress(std::uint64_t received, std::optional<std::uint64_t> total);
  void show_end(engine::DownloadEnd end, const std::string& saved_as);
  // The pane shows another page.
  void shrink();
  bool ended() const { return ended_; }
  // Whether "Guardar" and "Guardar como…" answer yet.
  bool ready() const { return ready_.ready(); }
  bool small() const { return small_; }
  // Inside the user's "Cancelar" to the question.
  bool answering() const { return answering_; }

  Gtk::Label Message;
  // Why the desktop did not open the saved file, until the user tries again.
  Gtk::Label Problem;
  Gtk::ProgressBar Progress;
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button SaveAs{"Guardar como…"};
  Gtk::Button Save{"Guardar"};
  Gtk::Button Open{"Abrir"};
  Gtk::Button ShowInFolder{"Mostrar en la carpeta"};
  Gtk::Button Close{"Cerrar"};

  // The question before a program is opened, while it is asked.
  ProgramQuestion* program_question() const { return program_question_.get(); }

 private:
  void on_Save_click();
  void on_SaveAs_click();
  void on_Cancel_click();
  void on_Open_click();
  void on_ShowInFolder_click();
  void on_program_question_answered();
  void open(bool in_folder);
  void show_failure(bool in_folder, OpenFailure failure);
  void saving();
  void close();
  GtkWindow* window() const;

  std::string file_;
  std::string saved_path_;
  std::function<void()> saved_;
  std::function<void()> cancelled_;
  std::function<void(const std::string& path)> saved_as_;
  std::unique_ptr<SaveChooser> chooser_;
  std::unique_ptr<ProgramQuestion> program_question_;
  bool saving_ = false;
  bool ended_ = false;
  bool small_ = false;
  bool answering_ = false;
  ReadyDelay ready_{*this, {&Save, &SaveAs}};
};

// The download panels of the panes: one for each download a pane offers,
// over that pane's page, for as long as the engine keeps its question or
// until the user is done with it.
class DownloadPanels {
 public:
  DownloadPanels() = default;
  DownloadPanels(const DownloadPanels&) = delete;
  DownloadPanels& operator=(const DownloadPanels&) = delete;

  // Shows each download a browser offers over the layer of its page; a
  // panel takes the keyboard when user_is_here() says the user is in that pane.
  engine::DownloadQuestion::Show over(PageLayer& layer, std::function<bool()> user_is_here);

 private:
  class Followed;
};
