#include "engine/pane_new_windows.h"

#include "engine/rules/address.h"

namespace engine {

PaneNewWindows::PaneNewWindows(WebKitWebView* view, PaneDownloads& downloads) : view_(view), downloads_(downloads) {
  g_signal_connect(view_, "create", G_CALLBACK(&PaneNewWindows::on_create), this);
}

PaneNewWindows::~PaneNewWindows() { g_signal_handlers_disconnect_by_data(view_, this); }

WebKitWebView* PaneNewWindows::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  if (webkit_navigation_action_is_user_gesture(action) && is_web_address(webkit_uri_request_get_uri(request))) {
    static_cast<PaneNewWindows*>(data)->downloads_.clicked(webkit_uri_request_get_uri(request));
    webkit_web_view_load_request(view, request);
  }
  return nullptr;
}

}  // namespace engine
