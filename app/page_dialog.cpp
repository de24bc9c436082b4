#include "app/page_dialog.h"

#include <glib.h>

namespace {

// At most max characters of the text, cut between whole characters.
std::string readable(std::string_view text, long max) {
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= max) return std::string(text);
  const char* end = g_utf8_offset_to_pointer(text.data(), max);
  return std::string(text.data(), end) + "…";
}

}  // namespace

PageDialog::PageDialog(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
                       bool offer_silence, Answered answered)
    : answered_(std::move(answered)) {
  set_title("Mensaje de la página");
  set_resizable(false);
  set_default_size(420, -1);
  set_hide_on_close(true);

  Site.set_text(kind == Kind::LeavePage ? "¿Salir de esta página?" : std::string(site) + " dice:");
  Site.set_xalign(0);
  Site.set_wrap(true);
  Site.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  Site.set_max_width_chars(50);
  Site.add_css_class("heading");
  Message.set_text(kind == Kind::LeavePage ? "Puede que no se guarden los cambios que haya hecho."
                                           : readable(message, kMaxMessage));
  Message.set_xalign(0);
  Message.set_wrap(true);
  Message.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  Message.set_max_width_chars(50);
  Message.set_selectable(true);
  Text.set_text(readable(default_text, kMaxMessage));
  Text.set_activates_default(true);
  Text.set_visible(kind == Kind::Prompt);
  Silence.set_visible(offer_silence);
  Cancel.set_visible(kind != Kind::Alert);
  if (kind == Kind::LeavePage) {
    Cancel.set_label("Quedarse");
    Accept.set_label("Salir");
  }

  buttons_.set_halign(Gtk::Align::END);
  buttons_.append(Cancel);
  buttons_.append(Accept);
  layout_.set_margin(18);
  for (Gtk::Widget* part :
       {static_cast<Gtk::Widget*>(&Site), static_cast<Gtk::Widget*>(&Message), static_cast<Gtk::Widget*>(&Text),
        static_cast<Gtk::Widget*>(&Silence), static_cast<Gtk::Widget*>(&buttons_)})
    layout_.append(*part);
  set_child(layout_);
  set_default_widget(Accept);
  (kind == Kind::Prompt ? static_cast<Gtk::Widget&>(Text) : Accept).grab_focus();

  Accept.signal_clicked().connect([this] { answer(true); });
  Cancel.signal_clicked().connect([this] { answer(false); });
}

engine::PageMessage::Show PageDialog::over(Gtk::Window& window) {
  return [&window](Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
                   bool offer_silence, Answered answered) -> std::unique_ptr<PageMessage> {
    auto dialog = std::make_unique<PageDialog>(kind, site, message, default_text, offer_silence, std::move(answered));
    dialog->set_transient_for(window);
    dialog->present();
    return dialog;
  };
}

PageDialog::~PageDialog() {
  unset_default_widget();
  unset_focus();
  unset_child();
}

bool PageDialog::on_close_request() {
  answer(false);
  return Gtk::Window::on_close_request();
}

void PageDialog::answer(bool accepted) {
  // Only the first answer counts; the owner discards the window after it.
  if (!answered_) return;
  auto answered = std::move(answered_);
  answered_ = nullptr;
  answered({accepted, accepted ? Text.get_text().raw() : std::string(), Silence.get_active()});
}
