#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "engine/webkit_engine.h"
#include "tests/engine_pane.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"

namespace {

class WebKitEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    pane.browser->signal_NavigateComplete2().connect([this](engine::Browser& b, const Glib::ustring& uri) {
      EXPECT_EQ(&b, pane.browser.get());
      EXPECT_FALSE(in_call) << "notification came before the call returned";
      notified.push_back(uri.raw());
    });
    server.page("/a.html", "<title>A</title><p>A</p>");
    server.page("/b.html", "<title>B</title><p>B</p>");
  }
  // Calls into the seam, noting that the call is in progress.
  template <class F>
  void call(F f) {
    in_call = true;
    f();
    in_call = false;
  }
  void navigate(const std::string& text) {
    call([&] { pane.browser->Navigate2(text); });
  }
  bool wait_for_notification(size_t count) {
    run_main_loop_until([&] { return notified.size() >= count; }, kWait);
    return notified.size() >= count;
  }
  WebKitWebView* view() { return pane.view(); }

  LoopbackServer server;
  engine::WebKitEngine engine;
  EnginePane pane{engine};
  std::vector<std::string> notified;
  bool in_call = false;
};

TEST_F(WebKitEngineTest, ABareHostAndPortLoadsAndNotifiesAfterTheCallReturns) {
  navigate(server.host() + "/a.html");
  ASSERT_TRUE(wait_for_notification(1));
  EXPECT_EQ(notified, (std::vector<std::string>{server.url("/a.html")}));
  EXPECT_EQ(pane.browser->LocationURL().raw(), server.url("/a.html"));
  EXPECT_EQ(server.hits("/a.html"), 1);
}

TEST_F(WebKitEngineTest, BackForwardAndRefreshMoveTheRealPage) {
  navigate(server.url("/a.html"));
  ASSERT_TRUE(wait_for_notification(1));
  navigate(server.url("/b.html"));
  ASSERT_TRUE(wait_for_notification(2));
  call([&] { pane.browser->GoBack(); });
  ASSERT_TRUE(wait_for_notification(3));
  EXPECT_EQ(pane.browser->LocationURL().raw(), server.url("/a.html"));
  call([&] { pane.browser->GoForward(); });
  ASSERT_TRUE(wait_for_notification(4));
  EXPECT_EQ(pane.browser->LocationURL().raw(), server.url("/b.html"));
  int hits = server.hits("/b.html");
  call([&] { pane.browser->Refresh(); });
  run_main_loop_until([&] { return server.hits("/b.html") > hits && !webkit_web_view_is_loading(view()); });
  EXPECT_GT(server.hits("/b.html"), hits);
}

TEST_F(WebKitEngineTest, StopEndsALoadThatNeverFinishes) {
  server.hang("/slow.html");
  navigate(server.url("/slow.html"));
  run_main_loop_until([&] { return server.hits("/slow.html") > 0; });
  ASSERT_TRUE(webkit_web_view_is_loading(view()));
  call([&] { pane.browser->Stop(); });
  run_main_loop_until([&] { return !webkit_web_view_is_loading(view()); });
  EXPECT_FALSE(webkit_web_view_is_loading(view()));
  EXPECT_TRUE(notified.empty());
}

TEST_F(WebKitEngineTest, MovesWithinThePageAreReported) {
  server.page("/pushed.html", "<script>history.pushState({}, '', '/elsewhere.html')</script>");
  navigate(server.url("/a.html"));
  ASSERT_TRUE(wait_for_notification(1));
  navigate(server.url("/a.html#abajo"));
  ASSERT_TRUE(wait_for_notification(2));
  EXPECT_EQ(notified.back(), server.url("/a.html#abajo"));
  navigate(server.url("/pushed.html"));
  ASSERT_TRUE(wait_for_notification(4));
  EXPECT_EQ(notified[2], server.url("/pushed.html"));
  EXPECT_EQ(notified[3], server.url("/elsewhere.html"));
  EXPECT_EQ(pane.browser->LocationURL().raw(), server.url("/elsewhere.html"));
}

}  // namespace
