#include "app/engine/webkit_engine.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <string>

#include "app/engine/address.h"

namespace engine {

struct WebKitEngine::Session {
  WebKitNetworkSession* network = nullptr;
  ~Session() { g_clear_object(&network); }
};

namespace {

std::string app_dir(const char* base) { return std::string(base) + "/norvex-explorer"; }

class WebKitBrowser final : public Browser, public sigc::trackable {
 public:
  explicit WebKitBrowser(WebKitNetworkSession* session)
      : view_(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr)))),
        widget_(Glib::wrap(GTK_WIDGET(view_))) {
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitBrowser::on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitBrowser::on_load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(&WebKitBrowser::on_tls_errors), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(&WebKitBrowser::on_moved_within_page), this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(&WebKitBrowser::on_moved_within_page), this);
  }

  ~WebKitBrowser() override {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }

  void Navigate2(const Glib::ustring& address) override {
    InCall call(*this);
    auto completed = complete_address(address.raw());
    fallback_ = completed.fallback;
    webkit_web_view_load_uri(view_, completed.uri.c_str());
  }
  void GoBack() override {
    InCall call(*this);
    webkit_web_view_go_back(view_);
  }
  void GoForward() override {
    InCall call(*this);
    webkit_web_view_go_forward(view_);
  }
  void Refresh() override {
    InCall call(*this);
    webkit_web_view_reload(view_);
  }
  void Stop() override {
    InCall call(*this);
    webkit_web_view_stop_loading(view_);
  }
  Glib::ustring LocationURL() const override {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
  }
  Gtk::Widget& widget() override { return *widget_; }

 private:
  // The notification must reach the program only after the call that caused it
  // has returned, even when the engine answers synchronously.
  struct InCall {
    explicit InCall(WebKitBrowser& b) : browser(b) { ++browser.in_call_; }
    ~InCall() { --browser.in_call_; }
    WebKitBrowser& browser;
  };

  void report() {
    if (in_call_) {
      Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WebKitBrowser::report));
      return;
    }
    reported_ = LocationURL().raw();
    navigate_complete2_.emit(*this, reported_);
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (event == WEBKIT_LOAD_STARTED) self->tls_failed_ = false;
    if (event == WEBKIT_LOAD_COMMITTED) {
      self->fallback_.clear();
      self->report();
    }
  }

  // A move within the page (a #fragment, history.pushState) changes the uri
  // without a load of its own: it shows once no load is pending.
  static void on_moved_within_page(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (!webkit_web_view_is_loading(self->view_) && self->LocationURL().raw() != self->reported_) self->report();
  }

  static gboolean on_tls_errors(WebKitWebView*, char*, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    static_cast<WebKitBrowser*>(data)->tls_failed_ = true;
    return FALSE;
  }

  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, char*, GError* error, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
    if (!self->fallback_.empty() && !self->tls_failed_) {
      // No secure connection could be made: try the plain address once.
      auto fallback = std::move(self->fallback_);
      self->fallback_.clear();
      webkit_web_view_load_uri(view, fallback.c_str());
      return TRUE;
    }
    self->fallback_.clear();
    return FALSE;
  }

  WebKitWebView* view_;
  Gtk::Widget* widget_;
  std::string fallback_;
  std::string reported_;
  bool tls_failed_ = false;
  int in_call_ = 0;
};

}  // namespace

WebKitEngine::WebKitEngine() : session_(std::make_unique<Session>()) {
  session_->network = webkit_network_session_new(app_dir(g_get_user_data_dir()).c_str(),
                                                 app_dir(g_get_user_cache_dir()).c_str());
}

WebKitEngine::~WebKitEngine() = default;

std::unique_ptr<Browser> WebKitEngine::create_browser() {
  return std::make_unique<WebKitBrowser>(session_->network);
}

}  // namespace engine
