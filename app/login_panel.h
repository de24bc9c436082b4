#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/passwordentry.h>

#include <optional>
#include <string_view>

#include "app/answer_panel.h"
#include "engine/browser.h"

// A site's request for a user name and password. It says which site asks,
// and warns when the password would cross the network unencrypted. Nothing
// typed here is kept: there is no offer to remember it.
class LoginPanel : public AnswerPanel<engine::LoginRequest, std::optional<engine::LoginRequest::Login>> {
 public:
  // Shows each request over the page of the layer.
  static Show over(PageLayer& layer, std::function<bool()> user_is_here) {
    return AnswerPanel::over<LoginPanel>(layer, std::move(user_is_here));
  }

  LoginPanel(std::string_view site, std::string_view realm, bool encrypted, bool retry, Answered answered);
  ~LoginPanel() override { withdraw(); }

  // The longest realm shown, in characters: the site chooses it.
  static constexpr long kMaxRealm = 200;

  Gtk::Label Site;
  Gtk::Label Realm;
  Gtk::Label NotEncrypted{"La conexión con este sitio no está cifrada: otros podrían ver la contraseña."};
  Gtk::Label Refused{"El nombre de usuario o la contraseña no son correctos."};
  Gtk::Label UserLabel{"Usuario"};
  Gtk::Entry User;
  Gtk::Label PasswordLabel{"Contraseña"};
  // A screen reader knows it for a password box, and speaks none of what is typed.
  Gtk::PasswordEntry Password;
  Gtk::Button Cancel{"Cancelar"};
  Gtk::Button Enter{"Entrar"};

 private:
  std::optional<Login> given(bool accepted) override;
};
