// Refresh on each of the pane's own problem pages, clicked as a user clicks
// it: the pane asks again where it stands, and its back list stays as it
// was, so that Back then goes to the page before.
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

struct ProblemCase {
  const char* name;
  const char* problem;  // our page's title
  const char* after;    // the title once refreshed
};

// clang-format off
const ProblemCase kProblems[] = {
    {"ConexionRechazada",   "Conexión rechazada",               "Conexión rechazada"},
    {"RechazadaYaAbierta",  "Conexión rechazada",               "Abierta"},
    {"Certificado",         "Conexión no segura",               "Conexión no segura"},
    {"PuertoNoPermitido",   "Dirección no permitida",           "Dirección no permitida"},
    {"RedirigidaFuera",     "Dirección no admitida",            "Dirección no admitida"},
    {"PaginaCaida",         "La página ha dejado de funcionar", "Tercera"},
};
// clang-format on

class ProblemPageRefresh : public EngineWindowTest, public testing::WithParamInterface<ProblemCase> {
 protected:
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    server.page("/segunda.html", "<title>Segunda</title>");
    server.page("/tercera.html", "<title>Tercera</title>");
    server.redirect("/fuera", "norvex-desconocida:algo");
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
    ASSERT_TRUE(ir(pane(1), server.url("/segunda.html"), "Segunda"));
  }

  // Sends pane 1 to the case's problem page; the address it stands at.
  std::string reach_problem() {
    const std::string name = GetParam().name;
    const std::string problem = GetParam().problem;
    if (name == "ConexionRechazada" || name == "RechazadaYaAbierta") {
      auto address = "http://127.0.0.1:" + std::to_string(closed_port_) + "/abierta.html";
      EXPECT_TRUE(ir(pane(1), address, problem));
      return address;
    }
    if (name == "Certificado") {
      GTlsCertificate* certificate = self_signed_certificate("127.0.0.1");
      EXPECT_TRUE(certificate) << "openssl could not make a certificate";
      secure_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.certificate = certificate});
      g_object_unref(certificate);
      secure_->page("/secreto.html", "<title>Secreto</title>");
      EXPECT_TRUE(ir(pane(1), secure_->url("/secreto.html"), problem));
      return secure_->url("/secreto.html");
    }
    if (name == "PuertoNoPermitido") {
      EXPECT_TRUE(ir(pane(1), "http://127.0.0.1:9/x", problem));
      return "http://127.0.0.1:9/x";
    }
    if (name == "RedirigidaFuera") {
      EXPECT_TRUE(ir(pane(1), server.url("/fuera"), problem));
      return server.url("/fuera");
    }
    EXPECT_EQ(name, "PaginaCaida");
    EXPECT_TRUE(ir(pane(1), server.url("/tercera.html"), "Tercera"));
    webkit_web_view_terminate_web_process(view_of(*form->WebBrowser1));
    EXPECT_TRUE(shows(*form->WebBrowser1, problem));
    return server.url("/tercera.html");
  }

  // What the case changes before the refresh: a server that now listens.
  void before_refresh() {
    if (std::string(GetParam().name) != "RechazadaYaAbierta") return;
    listening_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.port = closed_port_});
    listening_->page("/abierta.html", "<title>Abierta</title>");
  }

  int back_length() {
    GList* back =
        webkit_back_forward_list_get_back_list(webkit_web_view_get_back_forward_list(view_of(*form->WebBrowser1)));
    int length = int(g_list_length(back));
    g_list_free(back);
    return length;
  }

  int closed_port_ = closed_port();
  std::unique_ptr<LoopbackServer> secure_;
  std::unique_ptr<LoopbackServer> listening_;
};

TEST_P(ProblemPageRefresh, ReloadsInPlaceAndBackGoesToThePageBefore) {
  auto address = reach_problem();
  ASSERT_FALSE(HasFailure());
  int back = back_length();
  ASSERT_GE(back, 1);
  before_refresh();

  int landings = 0;
  auto landing = form->WebBrowser1->signal_NavigateComplete2().connect(
      [&](engine::Browser&, const Glib::ustring&) { ++landings; });
  click_with_pointer(form->Command5);
  run_main_loop_until([&] { return landings > 0 && title_of(*form->WebBrowser1) == GetParam().after; }, kWait);
  ASSERT_TRUE(shows(*form->WebBrowser1, GetParam().after)) << title_of(*form->WebBrowser1);
  landing.disconnect();
  EXPECT_EQ(form->WebBrowser1->LocationURL().raw(), address);
  EXPECT_EQ(back_length(), back) << "the refresh added a place to go back to";

  click_with_pointer(form->Command3);
  EXPECT_TRUE(shows(*form->WebBrowser1, "Segunda")) << "Back showed \"" << title_of(*form->WebBrowser1) << "\"";
  EXPECT_EQ(form->WebBrowser1->LocationURL().raw(), server.url("/segunda.html"));
}

INSTANTIATE_TEST_SUITE_P(Pages, ProblemPageRefresh, testing::ValuesIn(kProblems),
                         [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

}  // namespace
