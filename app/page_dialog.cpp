#include "app/page_dialog.h"

#include <glib.h>

std::string readable(std::string_view text, long max) {
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= max) return std::string(text);
  const char* end = g_utf8_offset_to_pointer(text.data(), max);
  return std::string(text.data(), end) + "…";
}

PageDialog::PageDialog(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
                       bool offer_silence, Answered answered)
    : AnswerWindow("Mensaje de la página", std::move(answered)) {
  Site.set_text(kind == Kind::LeavePage ? "¿Salir de esta página?" : std::string(site) + " dice:");
  wrap(Site);
  Site.add_css_class("heading");
  Message.set_text(kind == Kind::LeavePage ? "Puede que no se guarden los cambios que haya hecho."
                                           : readable(message, kMaxMessage));
  wrap(Message);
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

  lay_out({&Site, &Message, &Text, &Silence}, Cancel, Accept);
  (kind == Kind::Prompt ? static_cast<Gtk::Widget&>(Text) : Accept).grab_focus();
}

engine::PageMessage::Answer PageDialog::given(bool accepted) {
  return {accepted, accepted ? Text.get_text().raw() : std::string(), Silence.get_active()};
}
