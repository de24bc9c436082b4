#include "engine/pane_logins.h"

#include <glibmm/main.h>

#include <string_view>
#include <utility>

#include "engine/rules/address.h"
#include "engine/shown_question.h"

namespace engine {
namespace {

// Schemes that a name and password answer; the others (client certificates,
// their PINs, Kerberos tickets) have no question to ask with.
bool asks_for_password(WebKitAuthenticationScheme scheme) {
  switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_DEFAULT:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM: return true;
    default: return false;
  }
}

// The site asking for a login as the user knows it, and whether it is
// reached over https.
struct LoginSite {
  std::string site;
  bool encrypted = false;
};
LoginSite login_site_of(WebKitAuthenticationRequest* request) {
  g_autoptr(WebKitSecurityOrigin) origin = webkit_authentication_request_get_security_origin(request);
  const char* protocol = webkit_security_origin_get_protocol(origin);
  const char* host = webkit_authentication_request_get_host(request);
  return {site_name(protocol ? protocol : "", host ? host : "", int(webkit_authentication_request_get_port(request))),
          protocol && std::string_view(protocol) == "https"};
}

// The engine may tell of a part of the new page asking before it tells that
// the page was shown: a request that looks like the page's own is asked
// about only once that news would have come, and goes without if it came.
constexpr unsigned kSettlesMs = 200;

}  // namespace

PaneLogins::PaneLogins(WebKitWebView* view, Pane pane) : view_(view), pane_(std::move(pane)) {
  g_signal_connect(view_, "authenticate", G_CALLBACK(&PaneLogins::on_authenticate), this);
}

PaneLogins::~PaneLogins() {
  leave(true);
  g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean PaneLogins::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
  auto* self = static_cast<PaneLogins*>(data);
  if (webkit_authentication_request_is_for_proxy(request) ||
      !asks_for_password(webkit_authentication_request_get_scheme(request))) {
    self->pane_.not_offered(request);
    return TRUE;
  }
  auto asking = login_site_of(request);
  if (!self->pane_.show || self->pending_ || !self->pane_.page_loads_from(asking.site) ||
      self->refused_.count(asking.site)) {
    webkit_authentication_request_authenticate(request, nullptr);
    return TRUE;
  }
  self->pending_ = share(request);
  self->site_ = asking.site;
  // The engine itself gives up on the request when the load stops or another starts.
  g_signal_connect(request, "cancelled", G_CALLBACK(&PaneLogins::on_cancelled), self);
  self->wait_ = Glib::signal_timeout().connect(
      [self] {
        self->ask();
        return false;
      },
      kSettlesMs);
  return TRUE;
}

void PaneLogins::on_cancelled(WebKitAuthenticationRequest*, gpointer data) {
  auto* self = static_cast<PaneLogins*>(data);
  self->release();
  discard(std::move(self->shown_), false);
}

// The page's own load still waits for the site: the user is asked.
void PaneLogins::ask() {
  auto asking = login_site_of(pending_.get());
  if (!pane_.page_loads_from(asking.site)) return refuse_unasked();
  const char* realm = webkit_authentication_request_get_realm(pending_.get());
  shown_ = pane_.show(asking.site, realm ? realm : "", asking.encrypted,
                      webkit_authentication_request_is_retry(pending_.get()),
                      [this](const std::optional<LoginRequest::Login>& given) { answer(given); });
}

// A request not yet asked about turns out to be a part of the page: it goes without.
void PaneLogins::refuse_unasked() {
  if (shown_) return;
  if (auto request = release()) webkit_authentication_request_authenticate(request.get(), nullptr);
}

// Gives the site the user's name and password; without them, the site's own
// page for a refused login shows, and the site asks no more.
void PaneLogins::answer(const std::optional<LoginRequest::Login>& given) {
  auto shown = std::move(shown_);
  if (!given) refused_.insert(site_);
  if (auto request = release()) {
    g_autoptr(WebKitCredential) credential = given ? webkit_credential_new(given->user.c_str(), given->password.c_str(),
                                                                           WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION)
                                                   : nullptr;
    webkit_authentication_request_authenticate(request.get(), credential);
  }
  discard(std::move(shown), false);
}

void PaneLogins::leave(bool now) {
  auto shown = std::move(shown_);
  if (auto request = release()) webkit_authentication_request_cancel(request.get());
  discard(std::move(shown), now);
}

// The request under way, no longer followed.
PaneLogins::Request PaneLogins::release() {
  wait_.disconnect();
  if (pending_) g_signal_handlers_disconnect_by_data(pending_.get(), this);
  return std::move(pending_);
}

}  // namespace engine
