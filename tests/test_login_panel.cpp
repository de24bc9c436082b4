// The login window against the test double of the engine: what the user reads
// when a site asks for a name and password, and what each answer gives it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "app/form1.h"
#include "app/login_panel.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

using Login = engine::LoginRequest::Login;

// Whether the box draws the text typed into it, rather than a dot for each character.
bool shows_what_is_typed(Gtk::Widget& box) {
  for (auto* part = box.get_first_child(); part; part = part->get_next_sibling())
    if (GTK_IS_TEXT(part->gobj())) return gtk_text_get_visibility(GTK_TEXT(part->gobj()));
  ADD_FAILURE() << "the box has no text";
  return true;
}

class LoginPanelTest : public FormOnFakesTest {
 protected:
  void TearDown() override {
    request.reset();
    FormOnFakesTest::TearDown();
  }

  // A site of the pane asks; the window that shows it.
  LoginPanel& asked(int pane, const std::string& realm, bool encrypted, bool retry) {
    answers = 0;
    given.reset();
    request = fakes.made.at(pane - 1)->site_asks_login(realm, encrypted, retry, [this](const std::optional<Login>& l) {
      ++answers;
      given = l;
    });
    auto* dialog = dynamic_cast<LoginPanel*>(request.get());
    if (!dialog) throw std::runtime_error("the window side showed no login window");
    return *dialog;
  }

  std::unique_ptr<engine::LoginRequest> request;
  int answers = 0;
  std::optional<Login> given;
};

TEST_F(LoginPanelTest, EachPaneAsksOverItsPageAndEntrarGivesTheNameAndPassword) {
  form->menu("MENU_DOS")->activate();
  for (int pane : {1, 2}) {
    SCOPED_TRACE(pane);
    auto& dialog = asked(pane, "Zona privada", false, false);
    EXPECT_EQ(dialog.get_parent(), &(pane == 1 ? form->WebBrowser1 : form->WebBrowser2).widget());
    EXPECT_EQ(dialog.Site.get_text(), "El sitio ejemplo.test:8080 pide un nombre de usuario y una contraseña.");
    EXPECT_TRUE(dialog.Realm.get_visible());
    EXPECT_EQ(dialog.Realm.get_text(), "El sitio dice: «Zona privada»");
    EXPECT_TRUE(dialog.NotEncrypted.get_visible()) << "plain http must be told";
    EXPECT_EQ(dialog.NotEncrypted.get_text(),
              "La conexión con este sitio no está cifrada: otros podrían ver la contraseña.");
    EXPECT_FALSE(dialog.Refused.get_visible());
    EXPECT_EQ(dialog.UserLabel.get_text(), "Usuario");
    EXPECT_EQ(dialog.PasswordLabel.get_text(), "Contraseña");
    EXPECT_FALSE(shows_what_is_typed(dialog.Password)) << "the password shows as typed";
    EXPECT_EQ(dialog.Cancel.get_label(), "Cancelar");
    EXPECT_EQ(dialog.Enter.get_label(), "Entrar");
    EXPECT_EQ(&dialog.first(), &dialog.User) << "typing starts elsewhere";
    EXPECT_EQ(answers, 0) << "answered before the user";

    dialog.User.set_text("ana");
    dialog.Password.set_text("clave secreta ñ");
    ASSERT_TRUE(wait_until_ready(dialog));
    click(dialog.Enter);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->user, "ana");
    EXPECT_EQ(given->password, "clave secreta ñ");
    request->withdraw();
    EXPECT_EQ(dialog.get_parent(), nullptr);
  }
}

TEST_F(LoginPanelTest, EnterInEitherBoxLogsIn) {
  for (bool in_password : {false, true}) {
    SCOPED_TRACE(in_password ? "Contraseña" : "Usuario");
    auto& dialog = asked(1, "Zona privada", false, false);
    dialog.User.set_text("ana");
    dialog.Password.set_text("secreta");
    ASSERT_TRUE(wait_until_ready(dialog));
    press_enter(in_password ? static_cast<Gtk::Editable&>(dialog.Password) : dialog.User);
    // The default button, pressed by the key, answers once it comes up again.
    run_main_loop_until([&] { return answers > 0; }, 2000);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->user, "ana");
    EXPECT_EQ(given->password, "secreta");
  }
}

TEST_F(LoginPanelTest, CancelarGivesNothingAndOnlyTheFirstAnswerCounts) {
  auto& cancelled = asked(1, "Zona privada", false, false);
  cancelled.User.set_text("ana");
  cancelled.Password.set_text("secreta");
  click(cancelled.Cancel);
  click(cancelled.Enter);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(given.has_value()) << "Cancelar gave the name and password";
}

TEST_F(LoginPanelTest, AnEncryptedSiteGetsNoWarningAndARefusedLoginIsTold) {
  auto& dialog = asked(1, "", true, true);
  EXPECT_FALSE(dialog.NotEncrypted.get_visible());
  EXPECT_FALSE(dialog.Realm.get_visible()) << "a site without a realm has none to show";
  EXPECT_TRUE(dialog.Refused.get_visible());
  EXPECT_EQ(dialog.Refused.get_text(), "El nombre de usuario o la contraseña no son correctos.");
}

TEST_F(LoginPanelTest, AHugeRealmIsCutToWhatCanBeRead) {
  std::string realm;
  for (int i = 0; i < 5000; ++i) realm += "ñ";
  auto& dialog = asked(1, realm, false, false);
  auto shown = dialog.Realm.get_text();
  EXPECT_LE(long(shown.size()), LoginPanel::kMaxRealm + long(std::string("El sitio dice: «…»").size()));
  EXPECT_TRUE(shown.raw().starts_with("El sitio dice: «ññ")) << shown;
  EXPECT_TRUE(shown.raw().ends_with("…»")) << shown;
}

// A realm reads in one piece and its own direction; one of nothing but
// white space and controls is none.
TEST_F(LoginPanelTest, TheRealmIsShownPlain) {
  struct Shown {
    std::string realm;
    const char* text;  // nullptr: not shown
  };
  for (const auto& c :
       {Shown{"Banco\u202Eodaicnab\u2028\u2028Entre aqu\u00ED", "El sitio dice: «Bancoodaicnab Entre aquí»"},
        Shown{"\u2066\u3000\n\t\u2069", nullptr}}) {
    auto& dialog = asked(1, c.realm, false, false);
    EXPECT_EQ(dialog.Realm.get_visible(), c.text != nullptr) << c.realm;
    if (c.text) {
      EXPECT_EQ(dialog.Realm.get_text().raw(), c.text);
    }
    click(dialog.Cancel);
  }
}

// A screen reader names each box by its label; no label underlines a letter.
TEST_F(LoginPanelTest, EachBoxIsNamedByItsLabel) {
  auto& dialog = asked(1, "Zona privada", false, false);
  struct Named {
    Gtk::Label& label;
    Gtk::Widget& box;
  };
  for (auto [label, box] : {Named{dialog.UserLabel, dialog.User}, Named{dialog.PasswordLabel, dialog.Password}}) {
    SCOPED_TRACE(label.get_text().raw());
    EXPECT_EQ(label.get_mnemonic_widget(), &box);
    EXPECT_FALSE(label.get_use_underline());
    EXPECT_TRUE(gtk_test_accessible_has_relation(GTK_ACCESSIBLE(box.gobj()), GTK_ACCESSIBLE_RELATION_LABELLED_BY));
  }
}

}  // namespace
