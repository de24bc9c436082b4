#include "app/login_panel.h"

#include "controls/accessible.h"
#include "engine/rules/plain_text.h"

LoginPanel::LoginPanel(std::string_view site, std::string_view realm, bool encrypted, bool retry, Answered answered)
    : AnswerPanel("Iniciar sesión", std::move(answered)) {
  Site.set_text("El sitio " + engine::plain_line(site) + " pide un nombre de usuario y una contraseña.");
  Site.add_css_class("heading");
  auto said = engine::plain_line(realm);
  Realm.set_text("El sitio dice: «" + engine::readable(said, kMaxRealm) + "»");
  Realm.set_visible(!said.empty());
  NotEncrypted.set_visible(!encrypted);
  Refused.set_visible(retry);
  for (auto* label : {&Site, &Realm, &NotEncrypted, &Refused}) wrap(*label);
  for (auto* label : {&UserLabel, &PasswordLabel}) label->set_xalign(0);
  // Screen readers name each box by the label above it.
  UserLabel.set_mnemonic_widget(User);
  PasswordLabel.set_mnemonic_widget(Password);
  // The box's sign that Caps Lock is on, which a reader would name by its type.
  for (auto* part = Password.get_first_child(); part; part = part->get_next_sibling())
    if (GTK_IS_IMAGE(part->gobj())) set_accessible_name(*part, "Bloq Mayús activado");

  lay_out({&Site, &Realm, &NotEncrypted, &Refused, &UserLabel, &User, &PasswordLabel, &Password}, Site, User, Cancel,
          Enter, true);
}

std::optional<LoginPanel::Login> LoginPanel::given(bool accepted) {
  if (!accepted) return std::nullopt;
  return Login{User.get_text().raw(), Password.get_text().raw()};
}
