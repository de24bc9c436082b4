#include "engine/webkit_engine.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/renderer.h"
#include "engine/context_menu.h"
#include "engine/engine_errors.h"
#include "engine/gobject_ptr.h"
#include "engine/page_fonts.h"
#include "engine/page_messages.h"
#include "engine/pane_downloads.h"
#include "engine/pane_file_chooser.h"
#include "engine/pane_find.h"
#include "engine/pane_logins.h"
#include "engine/pane_new_windows.h"
#include "engine/pane_printing.h"
#include "engine/pane_selection.h"
#include "engine/pane_view.h"
#include "engine/rules/address.h"
#include "engine/rules/navigation_tracker.h"
#include "engine/rules/problem_page.h"
#include "engine/rules/site_storage.h"
#include "engine/user_clicks.h"

namespace engine {
namespace {

// A response the server marks to be saved rather than shown.
bool is_attachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

// An international host name readable, where the engine finds that safe.
std::string readable_host(const std::string& host) {
  g_autofree char* readable = webkit_uri_for_display(("http://" + host + "/").c_str());
  std::string text = readable ? readable : "";
  return text.starts_with("http://") && text.ends_with("/") ? text.substr(7, text.size() - 8) : host;
}

// The folder of the program's web process extension, laid out under a prefix
// as installed: the folder above the program's, as once installed (or for
// the tests in the build tree); the program's own folder, for the program in
// the build tree; or the prefix it was built for. Empty when none has it.
std::string web_process_extensions() {
  std::vector<std::string> folders;
  if (g_autofree char* program = g_file_read_link("/proc/self/exe", nullptr)) {
    g_autofree char* folder = g_path_get_dirname(program);
    folders.push_back(std::string(folder) + "/../" NORVEX_EXTENSIONS_SUBDIR);
    folders.push_back(std::string(folder) + "/" NORVEX_EXTENSIONS_SUBDIR);
  }
  folders.push_back(NORVEX_EXTENSIONS_INSTALLED_DIR);
  for (const auto& folder : folders)
    if (g_file_test((folder + "/" NORVEX_EXTENSION_FILE).c_str(), G_FILE_TEST_IS_REGULAR)) return folder;
  return "";
}

// How both panes draw their pages. Where the display's GL is a software
// rasteriser, compositing pages with GL would run on the CPU as well and cost
// far more memory and idle CPU than painting them without it, which looks the same.
GObjectPtr<WebKitSettings> new_page_settings(const PageFonts& fonts) {
  auto settings = adopt(webkit_settings_new());
  fonts.dress(settings.get());
  // No page takes full screen: it would take the whole window from the other
  // pane and the menus, and a page given full screen inside its pane left the
  // engine to crash once that pane went away.
  webkit_settings_set_enable_fullscreen(settings.get(), FALSE);
  if (pages_without_gl_compositing())
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

class WebKitBrowser final : public Browser, public sigc::trackable {
 public:
  WebKitBrowser(WebKitWebContext* context, WebKitNetworkSession* session, WebKitSettings* settings,
                const PageFonts& fonts)
      : view_(sink(WEBKIT_WEB_VIEW(g_object_new(pane_view_type(), "web-context", context, "network-session", session,
                                                "settings", settings, nullptr)))),
        widget_(Glib::wrap(GTK_WIDGET(view()))),
        downloads_(view(), downloads()),
        logins_(view(), {logins(), [this](const std::string& site) { return page_loads_from(site); },
                         [this](WebKitAuthenticationRequest* request) { login_not_offered(request); }}),
        messages_(view(), page_messages(), [this] { carry_out(tracker_.script_holds_process()); }),
        context_menu_(view(), {[this] { return other_pane_offered(); },
                               [this](const std::string& uri) { emit_open_in_other_pane(uri); },
                               [this](const std::string& uri) { downloads_.save_from_menu(uri); },
                               [this] { return find_.offered(); }, [this] { find_.open(); }}),
        clicks_(view(), [this] { return in_sight(); }),
        printing_(view(), messages_, clicks_),
        file_chooser_(view(), clicks_),
        new_windows_(view(), downloads_),
        selection_(view(), clicks_, [this] { return in_sight(); }),
        find_(view(), find_bar()) {
    fonts.dress(view());
    g_signal_connect(view(), "load-changed", G_CALLBACK(&WebKitBrowser::on_load_changed), this);
    g_signal_connect(view(), "load-failed", G_CALLBACK(&WebKitBrowser::on_load_failed), this);
    g_signal_connect(view(), "load-failed-with-tls-errors", G_CALLBACK(&WebKitBrowser::on_tls_errors), this);
    g_signal_connect(view(), "notify::uri", G_CALLBACK(&WebKitBrowser::on_moved_within_page), this);
    g_signal_connect(view(), "notify::is-loading", G_CALLBACK(&WebKitBrowser::on_moved_within_page), this);
    g_signal_connect(view(), "web-process-terminated", G_CALLBACK(&WebKitBrowser::on_web_process_terminated), this);
    g_signal_connect(view(), "context-menu", G_CALLBACK(&WebKitBrowser::on_context_menu), this);
    g_signal_connect(view(), "permission-request", G_CALLBACK(&WebKitBrowser::on_permission_request), this);
    g_signal_connect(view(), "decide-policy", G_CALLBACK(&WebKitBrowser::on_decide_policy), this);
    g_signal_connect(view(), "notify::is-web-process-responsive", G_CALLBACK(&WebKitBrowser::on_responsiveness), this);
  }

  ~WebKitBrowser() override {
    timer_.disconnect();
    leave_page(true);
    g_signal_handlers_disconnect_by_data(view(), this);
  }

  void Navigate2(const Glib::ustring& address) override {
    InCall call(*this);
    user_loads();
    auto completed = complete_address(address.raw());
    if (auto refused = typed_refusal(address.raw(), completed))
      carry_out(tracker_.refuse(refused->problem, refused->at, refused->named));
    else {
      // What the user typed may be a file to save.
      downloads_.clicked(completed.uri);
      if (!completed.fallback.empty()) downloads_.clicked(completed.fallback);
      carry_out(tracker_.load(completed.uri, completed.fallback));
    }
  }
  void GoBack() override {
    InCall call(*this);
    user_loads();
    carry_out(tracker_.go_back(webkit_web_view_can_go_back(view())));
  }
  void GoForward() override {
    InCall call(*this);
    user_loads();
    carry_out(tracker_.go_forward(webkit_web_view_can_go_forward(view())));
  }
  void Refresh() override {
    InCall call(*this);
    user_loads();
    carry_out(tracker_.reload(uri()));
  }
  void Stop() override {
    InCall call(*this);
    carry_out(tracker_.stop());
  }
  Glib::ustring LocationURL() const override { return address_for_display(uri(), readable_host); }
  Gtk::Widget& widget() override { return *widget_; }

 private:
  using Step = NavigationTracker::Step;

  // The engine's own form of the location.
  std::string uri() const {
    const char* uri = webkit_web_view_get_uri(view());
    return uri && *uri ? uri : ended_at_;
  }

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
    emit_NavigateComplete2(LocationURL());
  }

  static constexpr unsigned kAtOnceMs = 10;

  // Does what the tracker decided, in order. Leaving the page answers its
  // message first, as leaving it does; stopping it answers no.
  void carry_out(const NavigationTracker::Steps& steps) {
    for (const auto& step : steps) {
      switch (step.kind) {
        case Step::Kind::Refuse: break;  // on_decide_policy answers it
        case Step::Kind::Load:
        case Step::Kind::GoBack:
        case Step::Kind::GoForward:
        case Step::Kind::Reload:
          leave_page();
          request(step);
          break;
        case Step::Kind::StopLoading:
          messages_.stop();
          webkit_web_view_stop_loading(view());
          break;
        case Step::Kind::ReplaceProcess:
          ended_at_ = uri();
          webkit_web_view_terminate_web_process(view());
          break;
        case Step::Kind::ShowProblem:
          leave_page();
          show_problem(step);
          break;
        case Step::Kind::Report: report(); break;
        case Step::Kind::StartTimer:
          timer_.disconnect();
          // At once means once the engine's own pending signals are through,
          // which a few milliseconds allow. Not when the main loop is idle: a
          // page that floods the engine with moves keeps it from ever idling.
          timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &WebKitBrowser::on_timer),
                                                  step.delay_ms ? step.delay_ms : kAtOnceMs);
          break;
        case Step::Kind::StopTimer: timer_.disconnect(); break;
      }
    }
  }

  // Asks the engine to go; it names where the pane is going as soon as it is asked.
  void request(const Step& step) {
    if (step.kind == Step::Kind::Load)
      webkit_web_view_load_uri(view(), step.uri.c_str());
    else if (step.kind == Step::Kind::GoBack)
      webkit_web_view_go_back(view());
    else if (step.kind == Step::Kind::GoForward)
      webkit_web_view_go_forward(view());
    else
      webkit_web_view_reload(view());
    tracker_.made(uri(), webkit_web_view_is_loading(view()));
  }

  // Our page, at the location it stands in for. Where that is the place of
  // the back list the pane already shows (a refresh there failing again), the
  // page is given it as its base too: the engine then takes the page for that
  // place again rather than a new one. Without it a certificate refused again
  // on a refresh was a new place, and Back showed the same problem page.
  void show_problem(const Step& step) {
    auto* here = webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view()));
    bool in_place = here && is_web_address(step.uri) && step.uri == webkit_back_forward_list_item_get_uri(here);
    // A page whose process ended: the new process knows nothing of the
    // place, and makes our page a new one after it. The back list as it
    // was comes back once our page is there.
    bool ended = step.problem == Problem::Crashed || step.problem == Problem::OutOfMemory;
    if (in_place && ended) places_before_ = {step.uri, SessionState(webkit_web_view_get_session_state(view()))};
    webkit_web_view_load_alternate_html(
        view(), problem_page(step.problem, address_for_display(step.shown, readable_host)).c_str(), step.uri.c_str(),
        in_place ? step.uri.c_str() : nullptr);
  }

  bool on_timer() {
    carry_out(tracker_.timer_fired());
    return false;
  }

  static void on_responsiveness(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    self->carry_out(self->tracker_.process_answers(webkit_web_view_get_is_web_process_responsive(self->view())));
  }

  // The pane's parts are told of its page in one order. Leaving answers the
  // page's message first, as leaving it does; going answers it now, and
  // nothing waits for a later turn of the main loop.
  void leave_page(bool now = false) {
    for (auto* part : page_parts_) part->leave(now);
  }

  // A new page starts with its own right to show messages and ask for
  // logins, and no clicks on the last one: what was the last page's goes.
  void page_shown() {
    ended_at_.clear();
    auto shown = uri();
    for (auto* part : page_parts_) part->page_shown(shown);
  }

  void user_loads() {
    for (auto* part : page_parts_) part->user_loads();
  }

  void page_process_ended() {
    leave_page();
    for (auto* part : page_parts_) part->process_ended();
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) self->tracker_.main_load_started();
    if (event != WEBKIT_LOAD_COMMITTED) return;
    if (auto places = std::exchange(self->places_before_, {}); places.state && places.at == self->uri())
      webkit_web_view_restore_session_state(self->view(), places.state.get());
    self->page_shown();
    self->carry_out(self->tracker_.committed(self->uri()));
  }

  // A move within the page (a #fragment, history.pushState) changes the uri
  // without a load of its own.
  static void on_moved_within_page(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    self->carry_out(self->tracker_.moved_within_page(self->uri(), webkit_web_view_is_loading(self->view())));
  }

  static gboolean on_tls_errors(WebKitWebView*, char* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    self->carry_out(self->tracker_.failed(uri, NavigationTracker::End::Failed, Problem::Certificate));
    return TRUE;
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    bool saved = self->saving_ == uri;
    if (saved) self->saving_.clear();
    self->carry_out(self->tracker_.failed(uri, load_end(error, saved), load_problem(error)));
    return TRUE;
  }

  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    self->page_process_ended();
    self->carry_out(self->tracker_.process_ended(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT, self->uri()));
  }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer data) {
    static_cast<WebKitBrowser*>(data)->context_menu_.dress(menu, hit);
    return FALSE;
  }

  // Location, camera, microphone, notifications and the rest: always no.
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }

  // The main frame loads from the site, or the user's own request, which the
  // engine may not yet have said it started, goes there.
  bool page_loads_from(const std::string& site) const {
    return site == site_of_address(tracker_.main_frame_loading().c_str()) ||
           (tracker_.outstanding() && site == site_of_address(tracker_.target().c_str()));
  }

  // A proxy's request or a certificate's has no question to ask with: only
  // the user's request ends on a page that says so; a part of a page shown
  // just goes without.
  void login_not_offered(WebKitAuthenticationRequest* request) {
    std::string target = tracker_.target();
    webkit_authentication_request_cancel(request);
    if (tracker_.outstanding() && !target.empty()) carry_out(tracker_.refuse(Problem::LoginNotOffered, target, target));
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
      return static_cast<WebKitBrowser*>(data)->decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* self = static_cast<WebKitBrowser*>(data);
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    bool gesture = webkit_navigation_action_is_user_gesture(action);
    bool redirect = webkit_navigation_action_is_redirect(action);
    // Of every frame: a click in any of them may ask for a file to save, and
    // so may the server's redirect of the user's own request.
    if (gesture || (redirect && self->tracker_.outstanding())) self->downloads_.clicked(target);
    auto steps = self->tracker_.allow(target, gesture, redirect);
    bool refused = NavigationTracker::refuses(steps);
    if (refused) webkit_policy_decision_ignore(decision);
    self->carry_out(steps);
    return refused;
  }

  // A page the engine cannot show (an archive, a program, a type it does not
  // know) is a file to save, as an attachment is; the pane keeps its page.
  // Whether the user is asked is the downloads' decision: only what the user
  // clicked or typed is offered.
  gboolean decide_response(WebKitResponsePolicyDecision* decision) {
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision) ||
        (webkit_response_policy_decision_is_mime_type_supported(decision) &&
         !is_attachment(webkit_response_policy_decision_get_response(decision))))
      return FALSE;
    saving_ = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
  }

  WebKitWebView* view() const { return view_.get(); }

  // The view outlives the parts, which let go of it as they go.
  GObjectPtr<WebKitWebView> view_;
  Gtk::Widget* widget_;
  struct UnrefState {
    void operator()(WebKitWebViewSessionState* state) const { webkit_web_view_session_state_unref(state); }
  };
  using SessionState = std::unique_ptr<WebKitWebViewSessionState, UnrefState>;
  // The back list before our page for a page whose process ended, at its
  // address, until the pane's next page is there.
  struct Places {
    std::string at;
    SessionState state;
  };
  Places places_before_;
  std::string saving_;  // the address of the load last made a download, until the load ends
  // The location of a page whose process the pane ended, which the engine
  // forgets: the pane stays there, with no page, until it shows another.
  std::string ended_at_;
  NavigationTracker tracker_;
  sigc::connection timer_;
  int in_call_ = 0;
  PaneDownloads downloads_;
  PaneLogins logins_;
  PageMessages messages_;
  PaneContextMenu context_menu_;
  UserClicks clicks_;
  PanePrinting printing_;
  PaneFileChooser file_chooser_;
  PaneNewWindows new_windows_;
  PaneSelection selection_;
  PaneFind find_;
  const std::array<PagePart*, 9> page_parts_{&messages_, &logins_,       &downloads_, &context_menu_, &clicks_,
                                             &printing_, &file_chooser_, &selection_, &find_};
};

}  // namespace

struct WebKitEngine::Session {
  GObjectPtr<WebKitWebContext> context;
  GObjectPtr<WebKitNetworkSession> network;
  PageFonts fonts;
  GObjectPtr<WebKitSettings> settings = new_page_settings(fonts);
  ~Session() {
    if (network) PaneDownloads::stop_following(network.get());
  }
};

WebKitEngine::WebKitEngine(unsigned page_memory_limit_mib) : session_(std::make_unique<Session>()) {
  // A page that takes memory without end is ended at its limit, rather than
  // the machine running out. The engine looks every 10 s, a third of its own
  // default: each look costs the page's process CPU even when all is idle
  // (two idle pages looking every second took 1.6 % of a core, every 10 s
  // 0.3 %), and a page taking memory as fast as it can was ended at 2.6 GB
  // for a 1 GB limit.
  g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
  if (page_memory_limit_mib) webkit_memory_pressure_settings_set_memory_limit(memory, page_memory_limit_mib);
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(memory, 10.0);
  session_->context =
      adopt(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr)));
  // Names the origin of a frame's messages, for every web process from the first.
  static const std::string extensions = web_process_extensions();
  if (!extensions.empty())
    webkit_web_context_set_web_process_extensions_directory(session_->context.get(), extensions.c_str());
  // Narrowed again for each session: the folders may have changed since the
  // run began.
  const auto& storage = site_storage();
  if (storage.unusable.empty() && make_private_folder(storage.data) && make_private_folder(storage.cache)) {
    session_->network = adopt(webkit_network_session_new(storage.data.c_str(), storage.cache.c_str()));
    // Cookies outlive the run, like the rest of the engine's data.
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session_->network.get()),
                                                 (storage.data + "/cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  } else {
    session_->network = adopt(webkit_network_session_new_ephemeral());
  }
  // Names and passwords given to sites last only as long as the run.
  webkit_network_session_set_persistent_credential_storage_enabled(session_->network.get(), FALSE);
  PaneDownloads::follow(session_->network.get());
  static const char* const kLanguages[] = {"es-ES", "es", nullptr};
  webkit_web_context_set_preferred_languages(session_->context.get(), kLanguages);
}

WebKitEngine::~WebKitEngine() = default;

std::unique_ptr<Browser> WebKitEngine::create_browser() {
  return std::make_unique<WebKitBrowser>(session_->context.get(), session_->network.get(), session_->settings.get(),
                                         session_->fonts);
}

}  // namespace engine
