#include <gtest/gtest.h>

#include "app/form1.h"
#include "controls/twips.h"
#include "history/module1.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

class EndToEndTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/a.html", "<title>A</title><p>A</p>");
    server.page("/b.html", "<title>B</title><p>B</p>");
    server.page("/c.html", "<title>C</title><p>C</p>");
    server.page("/start.html", "<title>Inicio</title>");
    // A page that moves on by itself once loaded.
    server.page("/moving.html",
                "<title>M</title><script>onload = () => setTimeout(() => location.href = '/c.html', 500)</script>");
    ASSERT_NO_FATAL_FAILURE(open("/start.html", "Inicio"));
  }

  // Where the pane's page lies in the client area, and how wide it is drawn.
  struct Geometry {
    int left, width;
    bool operator==(const Geometry&) const = default;
  };
  Geometry pane_geometry(engine::Browser& pane) {
    graphene_point_t origin{0, 0}, at{-1, -1};
    EXPECT_TRUE(gtk_widget_compute_point(pane.widget().gobj(), GTK_WIDGET(form->client().gobj()), &origin, &at));
    return {int(at.x), pane.widget().get_width()};
  }
};

TEST_F(EndToEndTest, IrLoadsThePageAndTheBoxThenShowsItsLocation) {
  ASSERT_TRUE(ir(pane(1), server.host() + "/a.html", "A", server.url("/a.html")));
  EXPECT_EQ(form->WebBrowser1->LocationURL().raw(), server.url("/a.html"));
  EXPECT_EQ(Module1::TextoHistorial.str(), "  " + server.host() + "/a.html  ");
  EXPECT_EQ(server.hits("/a.html"), 1);
}

TEST_F(EndToEndTest, BackAndForwardMoveTheRealPage) {
  ASSERT_TRUE(ir(pane(2), server.url("/a.html"), "A"));
  ASSERT_TRUE(ir(pane(2), server.url("/b.html"), "B"));
  click(form->Command7);
  run_main_loop_until([&] { return form->Text2.get_text().raw() == server.url("/a.html"); }, kWait);
  EXPECT_EQ(form->Text2.get_text().raw(), server.url("/a.html"));
  click(form->Command8);
  run_main_loop_until([&] { return form->Text2.get_text().raw() == server.url("/b.html"); }, kWait);
  EXPECT_EQ(form->Text2.get_text().raw(), server.url("/b.html"));
}

TEST_F(EndToEndTest, PaneTwoGoesOnLoadingWhileCovered) {
  form->menu("MENU_NORMAL")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  auto centre = form->WebBrowser2->widget().get_allocation();
  auto* seen =
      form->client().pick(centre.get_x() + centre.get_width() / 2.0, centre.get_y() + centre.get_height() / 2.0);
  ASSERT_TRUE(seen && !seen->is_ancestor(form->WebBrowser2->widget()) && seen != &form->WebBrowser2->widget());
  ASSERT_TRUE(ir(pane(2), server.url("/moving.html")));
  run_main_loop_until([&] { return form->Text2.get_text().raw() == server.url("/c.html"); }, kWait);
  EXPECT_EQ(form->Text2.get_text().raw(), server.url("/c.html"));
  EXPECT_EQ(server.hits("/c.html"), 1);
  run_main_loop_until([&] { return title_of(*form->WebBrowser2) == "C"; }, kWait);
  EXPECT_EQ(title_of(*form->WebBrowser2), "C");
}

TEST_F(EndToEndTest, ALayoutSwitchKeepsBothPagesWithoutReloading) {
  ASSERT_TRUE(ir(pane(1), server.url("/a.html"), "A"));
  ASSERT_TRUE(ir(pane(2), server.url("/c.html"), "C"));
  // Side by side, each pane half as wide, then pane 2 over pane 1 again.
  form->menu("MENU_DOS")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_TRUE(form->checked("MENU_DOS"));
  EXPECT_EQ(pane_geometry(*form->WebBrowser1), (Geometry{to_pixels(360), to_pixels(7215)}));
  EXPECT_EQ(pane_geometry(*form->WebBrowser2), (Geometry{to_pixels(7800), to_pixels(7215)}));
  form->menu("MENU_NORMAL")->activate();
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_TRUE(form->checked("MENU_NORMAL"));
  EXPECT_EQ(pane_geometry(*form->WebBrowser1), (Geometry{to_pixels(360), to_pixels(14655)}));
  EXPECT_EQ(pane_geometry(*form->WebBrowser2), (Geometry{to_pixels(360), to_pixels(14655)}));
  EXPECT_EQ(form->WebBrowser1->LocationURL().raw(), server.url("/a.html"));
  EXPECT_EQ(form->WebBrowser2->LocationURL().raw(), server.url("/c.html"));
  EXPECT_EQ(server.hits("/a.html"), 1);
  EXPECT_EQ(server.hits("/c.html"), 1);
}

// A site's name longer than the box: once a real click on a link has taken
// the pane there, the box shows the end of the name, the site itself, where
// it used to show only the address's beginning.
TEST_F(EndToEndTest, ALinkToALongHostLeavesTheEndOfTheHostInSight) {
  // The proxy takes any host to the loopback server.
  LoopbackProxy proxy;
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.url().c_str(), nullptr);
  webkit_network_session_set_proxy_settings(webkit_web_view_get_network_session(view_of(*form->WebBrowser1)),
                                            WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
  const std::string host = "www.banco.es.acceso-seguro-clientes-verificacion-de-cuenta-oficial.localhost";
  const std::string address = "http://" + host + ":" + std::to_string(server.port()) + "/entrar.html";
  server.page("/entrar.html", "<title>Entrar</title>");
  server.page("/enlace.html", whole_page_link(address));
  ASSERT_TRUE(ir(pane(1), server.url("/enlace.html"), "Enlace"));

  click_with_pointer(form->WebBrowser1->widget());
  run_main_loop_until([&] { return form->Text1.get_text().raw() == address; }, kWait);
  ASSERT_EQ(form->Text1.get_text().raw(), address);
  ASSERT_EQ(server.hits("/entrar.html"), 1);
  ASSERT_TRUE(wait_for_frame(form->Text1));
  auto shown = shown_text(form->Text1);
  ASSERT_TRUE(shown.text);
  int host_ends = int(std::string("http://").size() + host.size());
  EXPECT_TRUE(shown.in_sight(host_ends)) << "the end of the host is out of sight";
  EXPECT_FALSE(shown.in_sight(0)) << "the box was not too narrow for the address";
}

}  // namespace
