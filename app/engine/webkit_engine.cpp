#include "app/engine/webkit_engine.h"

#include <glib/gstdio.h>
#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/engine/address.h"
#include "app/engine/downloads.h"
#include "app/engine/page_dialog.h"
#include "app/engine/pane_view.h"
#include "app/engine/problem_page.h"

namespace engine {
namespace {

constexpr unsigned kRetryDelayMs = 300;

std::string app_dir(const char* base) { return std::string(base) + "/norvex-explorer"; }

std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::string path = folder ? folder : std::string(g_get_home_dir()) + "/Descargas";
  g_mkdir_with_parents(path.c_str(), 0700);
  return path;
}

// Names given to downloads still under way. Their files may not be there yet,
// and downloads that start together must not be given the same free name.
std::set<std::string>& names_in_use() {
  static std::set<std::string> names;
  return names;
}

gboolean on_decide_destination(WebKitDownload* download, char* suggested, gpointer) {
  auto path = download_path(download_folder(), suggested ? suggested : "", [](const std::string& p) {
    return names_in_use().count(p) > 0 || g_file_test(p.c_str(), G_FILE_TEST_EXISTS);
  });
  names_in_use().insert(path);
  // The name is free again once the download is gone, finished or not.
  g_object_set_data_full(G_OBJECT(download), "norvex-destination", new std::string(path), [](gpointer data) {
    auto* name = static_cast<std::string*>(data);
    names_in_use().erase(*name);
    delete name;
  });
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  return TRUE;
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

Problem problem_of(const GError* error) {
  if (error->domain == G_RESOLVER_ERROR) return Problem::NoSuchHost;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) return Problem::Refused;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return Problem::TimedOut;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT))
    return Problem::UnsupportedScheme;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST))
    return Problem::NoSuchFile;
  return Problem::OtherNetwork;
}

// New-window entries of the engine's context menu: a pane has no new window to offer.
bool opens_new_window(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return true;
    default:
      return false;
  }
}

PageDialog::Kind kind_of(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      return PageDialog::Kind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      return PageDialog::Kind::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      return PageDialog::Kind::LeavePage;
    default:
      return PageDialog::Kind::Alert;
  }
}

// The host a page's message comes from, as the user knows it.
std::string site_of(const std::string& uri) {
  std::string site;
  if (GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    if (const char* host = g_uri_get_host(parsed)) site = host;
    g_uri_unref(parsed);
  }
  return site.empty() ? "Esta página" : site;
}

class WebKitBrowser final : public Browser, public sigc::trackable {
 public:
  WebKitBrowser(WebKitWebContext* context, WebKitNetworkSession* session)
      : view_(WEBKIT_WEB_VIEW(g_object_ref_sink(
            g_object_new(pane_view_type(), "web-context", context, "network-session", session, nullptr)))),
        widget_(Glib::wrap(GTK_WIDGET(view_))),
        other_pane_action_(g_simple_action_new("open-in-other-pane", G_VARIANT_TYPE_STRING)) {
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitBrowser::on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitBrowser::on_load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(&WebKitBrowser::on_tls_errors), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(&WebKitBrowser::on_moved_within_page), this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(&WebKitBrowser::on_moved_within_page), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&WebKitBrowser::on_web_process_terminated), this);
    g_signal_connect(view_, "create", G_CALLBACK(&WebKitBrowser::on_create), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&WebKitBrowser::on_context_menu), this);
    g_signal_connect(view_, "permission-request", G_CALLBACK(&WebKitBrowser::on_permission_request), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(&WebKitBrowser::on_script_dialog), this);
    g_signal_connect(view_, "enter-fullscreen", G_CALLBACK(&WebKitBrowser::on_fullscreen), this);
    g_signal_connect(view_, "leave-fullscreen", G_CALLBACK(&WebKitBrowser::on_fullscreen), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitBrowser::on_decide_policy), this);
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(&WebKitBrowser::on_responsiveness), this);
    g_signal_connect(other_pane_action_, "activate", G_CALLBACK(&WebKitBrowser::on_open_in_other_pane), this);
  }

  ~WebKitBrowser() override {
    abandon_retry();
    ask_again_.disconnect();
    in_destructor_ = true;
    dismiss_dialog();
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(other_pane_action_, this);
    g_object_unref(other_pane_action_);
    g_object_unref(view_);
  }

  void Navigate2(const Glib::ustring& address) override {
    InCall call(*this);
    dismiss_dialog();
    auto completed = complete_address(address.raw());
    fallback_ = completed.fallback;
    if (completed.uri.empty())
      show_problem(Problem::EmptyAddress, "about:blank", "");
    else if (!g_uri_is_valid(completed.uri.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr))
      show_problem(Problem::InvalidAddress, "about:blank", address.raw());
    else
      ask([this, uri = completed.uri] { webkit_web_view_load_uri(view_, uri.c_str()); });
  }
  void GoBack() override {
    InCall call(*this);
    ask([this] { webkit_web_view_go_back(view_); });
  }
  void GoForward() override {
    InCall call(*this);
    ask([this] { webkit_web_view_go_forward(view_); });
  }
  void Refresh() override {
    InCall call(*this);
    // Our own page stands in for one that did not load: try that one again.
    if (showing_problem_ && LocationURL() != "about:blank")
      ask([this, uri = LocationURL().raw()] { webkit_web_view_load_uri(view_, uri.c_str()); });
    else
      ask([this] { webkit_web_view_reload(view_); });
  }
  void Stop() override {
    InCall call(*this);
    answered();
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
    // Whatever the program asks for is a new load: it replaces a pending retry.
    explicit InCall(WebKitBrowser& b) : browser(b) {
      ++browser.in_call_;
      browser.abandon_retry();
      browser.retried_ = false;
    }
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

  // A load that starts before the retry replaces it, and its fallback with it.
  void abandon_retry() {
    if (!retry_pending_) return;
    retry_pending_ = false;
    retry_.disconnect();
    fallback_.clear();
  }

  // Does what the user asked of the pane. A page's message is answered first,
  // as leaving the page does. A page whose process no longer answers (a
  // script that never ends) would never get the request: that process is
  // replaced, now or as soon as the engine sees it has stopped answering.
  void ask(std::function<void()> action) {
    dismiss_dialog();
    if (asked_) overtaken_.insert(asked_target_);
    asked_ = std::move(action);
    if (!webkit_web_view_get_is_web_process_responsive(view_)) replace_web_process();
    auto again = asked_;
    again();
    // The engine names where the pane is going as soon as it is asked.
    const char* target = webkit_web_view_get_uri(view_);
    asked_target_ = target ? target : "";
    asked_started_ = false;
    page_moved_ = false;
    moves_refused_ = 0;
  }

  void answered() {
    asked_ = nullptr;
    asked_target_.clear();
    asked_started_ = false;
    page_moved_ = false;
    moves_refused_ = 0;
    ask_again_.disconnect();
    overtaken_.clear();
  }

  // A move the page makes while the user's request is under way cancels
  // that request inside the engine, even when the move itself is refused. The
  // request is made again; if the page goes on moving, in a new process for
  // the pane, which leaves the page behind.
  void ask_again_soon() {
    if (ask_again_.connected()) return;
    ask_again_ = Glib::signal_idle().connect([this] {
      if (asked_) {
        if (++moves_refused_ > 1) replace_web_process();
        auto again = asked_;
        again();
      }
      return false;
    });
  }

  void replace_web_process() {
    replacing_process_ = true;
    webkit_web_view_terminate_web_process(view_);
  }

  static void on_responsiveness(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (webkit_web_view_get_is_web_process_responsive(self->view_) || !self->asked_) return;
    self->replace_web_process();
    auto again = self->asked_;
    again();
  }

  // Shows our page for a problem, at the address that failed.
  void show_problem(Problem problem, const std::string& location, std::string_view shown_address) {
    answered();
    fallback_.clear();
    problem_pending_ = true;
    webkit_web_view_load_alternate_html(view_, problem_page(problem, shown_address).c_str(), location.c_str(),
                                        nullptr);
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (event == WEBKIT_LOAD_STARTED) self->abandon_retry();
    if (event == WEBKIT_LOAD_COMMITTED) {
      // A load of the page's that was already under way may land first.
      if (self->asked_started_) self->answered();
      // A new page starts with its own right to show messages.
      self->dialogs_on_page_ = 0;
      self->silenced_ = false;
      self->showing_problem_ = self->problem_pending_;
      self->problem_pending_ = false;
      self->fallback_.clear();
      self->retried_ = false;
      self->report();
    }
  }

  // A move within the page (a #fragment, history.pushState) changes the uri
  // without a load of its own: it shows once no load is pending.
  static void on_moved_within_page(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (!webkit_web_view_is_loading(self->view_) && self->LocationURL().raw() != self->reported_) self->report();
  }

  // A certificate error is never bypassed, and is no reason to fall back.
  static gboolean on_tls_errors(WebKitWebView*, char* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    static_cast<WebKitBrowser*>(data)->show_problem(Problem::Certificate, uri, uri);
    return TRUE;
  }

  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, char* uri, GError* error, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    self->problem_pending_ = false;
    // The page's own move cancelled the user's request (the user's Stop
    // answers the request before it cancels the load).
    if (self->page_moved_ && self->asked_target_ == uri &&
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
      self->ask_again_soon();
      return TRUE;
    }
    if (self->asked_started_) self->answered();
    // The fallback belongs to this load alone: one that was stopped or
    // replaced must not hand it to the next load that fails.
    auto fallback = std::move(self->fallback_);
    self->fallback_.clear();
    // The network layer at times drops a load itself while it sheds a
    // connection whose certificate it refused: unlike the user's Stop this
    // says nothing about the address. Ask once more, once that connection is
    // gone (straight away meets it again), for the real answer.
    bool retry = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && !self->retried_;
    self->retried_ = retry;
    if (retry) {
      self->fallback_ = std::move(fallback);
      self->retry_pending_ = true;
      self->retry_ = Glib::signal_timeout().connect(
          [self, again = std::string(uri)] {
            self->retry_pending_ = false;
            webkit_web_view_load_uri(self->view_, again.c_str());
            return false;
          },
          kRetryDelayMs);
      return TRUE;
    }
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    // A link that turned into a download leaves the page as it was.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return TRUE;
    // A name that does not resolve fails alike without security: no fallback.
    if (!fallback.empty() && error->domain != G_RESOLVER_ERROR) {
      // No secure connection could be made: try the plain address once.
      webkit_web_view_load_uri(view, fallback.c_str());
      return TRUE;
    }
    self->show_problem(problem_of(error), uri, uri);
    return TRUE;
  }

  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    self->dismiss_dialog();
    // Ended by us for the user's request, which follows at once.
    if (std::exchange(self->replacing_process_, false)) return;
    auto location = self->LocationURL().raw();
    self->show_problem(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? Problem::OutOfMemory : Problem::Crashed,
                       location.empty() ? "about:blank" : location, location);
  }

  // A pane has no other window: what a user's click asks to open in a new
  // one opens in the pane itself; a pop-up that no click started is dropped.
  static WebKitWebView* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    if (webkit_navigation_action_is_user_gesture(action))
      webkit_web_view_load_request(view, webkit_navigation_action_get_request(action));
    return nullptr;
  }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    for (GList* item = webkit_context_menu_get_items(menu); item;) {
      GList* next = item->next;
      auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
      if (opens_new_window(webkit_context_menu_item_get_stock_action(entry))) webkit_context_menu_remove(menu, entry);
      item = next;
    }
    if (webkit_hit_test_result_context_is_link(hit) && self->other_pane_offered_ && self->other_pane_offered_()) {
      webkit_context_menu_prepend(menu, webkit_context_menu_item_new_separator());
      webkit_context_menu_prepend(
          menu, webkit_context_menu_item_new_from_gaction(G_ACTION(self->other_pane_action_),
                                                           "Abrir enlace en el otro panel",
                                                           g_variant_new_string(webkit_hit_test_result_get_link_uri(hit))));
    }
    return FALSE;
  }

  static void on_open_in_other_pane(GSimpleAction*, GVariant* link, gpointer data) {
    static_cast<WebKitBrowser*>(data)->open_in_other_pane_.emit(g_variant_get_string(link, nullptr));
  }

  // Location, camera, microphone, notifications and the rest: always no.
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }

  // A page's alert, confirm, prompt or question on leaving it. Each new page may
  // show its messages; from its second one on, the user may stop it, and then
  // it gets every answer at once (no, or leave) until the pane loads again.
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    auto* self = static_cast<WebKitBrowser*>(data);
    if (self->silenced_) {
      answer(dialog, webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM, "");
      return TRUE;
    }
    self->dismiss_dialog();
    self->pending_dialog_ = webkit_script_dialog_ref(dialog);
    const char* default_text = webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_PROMPT
                                   ? webkit_script_dialog_prompt_get_default_text(dialog)
                                   : "";
    self->page_dialog_ = std::make_unique<PageDialog>(
        kind_of(dialog), site_of(self->LocationURL().raw()), webkit_script_dialog_get_message(dialog),
        default_text ? default_text : "", ++self->dialogs_on_page_ > 1, [self](const PageDialog::Answer& given) {
          self->silenced_ |= given.silence;
          self->finish_dialog(given.accepted, given.text, false);
        });
    if (auto* window = dynamic_cast<Gtk::Window*>(self->widget_->get_root()))
      self->page_dialog_->set_transient_for(*window);
    self->page_dialog_->present();
    return TRUE;
  }

  static void answer(WebKitScriptDialog* dialog, bool accepted, const std::string& text) {
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
      case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
        break;
      case WEBKIT_SCRIPT_DIALOG_PROMPT:
        if (accepted) webkit_script_dialog_prompt_set_text(dialog, text.c_str());
        break;
      default:
        break;
    }
  }

  // Gives the page its answer and takes the message off the screen; the
  // window goes once its own signal has returned, unless the pane goes now.
  void finish_dialog(bool accepted, const std::string& text, bool now) {
    if (auto* dialog = std::exchange(pending_dialog_, nullptr)) {
      answer(dialog, accepted, text);
      webkit_script_dialog_close(dialog);
      webkit_script_dialog_unref(dialog);
    }
    if (!page_dialog_) return;
    if (now) {
      page_dialog_.reset();
      return;
    }
    auto* closed = page_dialog_.release();
    closed->set_visible(false);
    Glib::signal_idle().connect_once([closed] { delete closed; });
  }

  // The pane leaves the page: its message is answered as leaving answers it.
  void dismiss_dialog() {
    bool leave = pending_dialog_ &&
                 webkit_script_dialog_get_dialog_type(pending_dialog_) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
    finish_dialog(leave, "", in_destructor_);
  }

  // The page stays inside its pane: full screen would take the whole window
  // from the other pane and the menus.
  static gboolean on_fullscreen(WebKitWebView*, gpointer) { return TRUE; }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* self = static_cast<WebKitBrowser*>(data);
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (self->asked_target_.empty() || webkit_navigation_action_is_redirect(action) ||
        webkit_navigation_action_is_user_gesture(action))
      return FALSE;
    if (self->asked_target_ == target) {
      self->asked_started_ = true;
      return FALSE;
    }
    // What the user asked for is not replaced by a move the page makes on its
    // own (a script sending itself elsewhere again and again); a click in the
    // page still counts.
    webkit_policy_decision_ignore(decision);
    // An earlier request of the user's that this one overtook is no move of the page's.
    if (!self->overtaken_.count(target)) {
      self->page_moved_ = true;
      self->ask_again_soon();
    }
    return TRUE;
  }

  WebKitWebView* view_;
  Gtk::Widget* widget_;
  GSimpleAction* other_pane_action_;
  std::string fallback_;
  bool retried_ = false;  // the load under way is the retry of one the network dropped
  sigc::connection retry_;
  bool retry_pending_ = false;
  std::string reported_;
  bool problem_pending_ = false;
  bool showing_problem_ = false;
  int in_call_ = 0;
  std::function<void()> asked_;  // the user's request, until the pane has its answer
  std::string asked_target_;     // where it goes
  bool asked_started_ = false;   // the engine has begun it
  bool page_moved_ = false;      // the page tried to go elsewhere meanwhile
  int moves_refused_ = 0;        // times the request was made again for that
  sigc::connection ask_again_;
  std::set<std::string> overtaken_;  // earlier requests this one replaced
  bool replacing_process_ = false;
  WebKitScriptDialog* pending_dialog_ = nullptr;
  std::unique_ptr<PageDialog> page_dialog_;
  int dialogs_on_page_ = 0;
  bool silenced_ = false;
  bool in_destructor_ = false;
};

}  // namespace

struct WebKitEngine::Session {
  WebKitWebContext* context = nullptr;
  WebKitNetworkSession* network = nullptr;
  ~Session() {
    if (network) g_signal_handlers_disconnect_by_func(network, reinterpret_cast<gpointer>(on_download_started), nullptr);
    g_clear_object(&network);
    g_clear_object(&context);
  }
};

WebKitEngine::WebKitEngine(unsigned page_memory_limit_mib) : session_(std::make_unique<Session>()) {
  // A page that takes memory without end is ended at its limit, rather than
  // the machine running out. The engine looks every 10 s, a third of its own
  // default: each look costs the page's process CPU even when all is idle
  // (two idle pages looking every second took 1.6 % of a core, every 10 s
  // 0.3 %), and a page taking memory as fast as it can was ended at 2.6 GB
  // for a 1 GB limit.
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  if (page_memory_limit_mib) webkit_memory_pressure_settings_set_memory_limit(memory, page_memory_limit_mib);
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(memory, 10.0);
  session_->context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  auto data = app_dir(g_get_user_data_dir());
  session_->network = webkit_network_session_new(data.c_str(), app_dir(g_get_user_cache_dir()).c_str());
  // Cookies outlive the run, like the rest of the engine's data.
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session_->network),
                                               (data + "/cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_signal_connect(session_->network, "download-started", G_CALLBACK(on_download_started), nullptr);
  static const char* const kLanguages[] = {"es-ES", "es", nullptr};
  webkit_web_context_set_preferred_languages(session_->context, kLanguages);
}

WebKitEngine::~WebKitEngine() = default;

std::unique_ptr<Browser> WebKitEngine::create_browser() {
  return std::make_unique<WebKitBrowser>(session_->context, session_->network);
}

}  // namespace engine
