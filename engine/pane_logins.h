#pragma once

#include <sigc++/connection.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/browser.h"
#include "engine/gobject_ptr.h"
#include "engine/page_part.h"

namespace engine {

// The sites' requests for a name and password in one pane. Only the load of
// the pane's page itself asks the user; whatever else asks (a script's
// request, an image, a frame) has the no at once, as has a site the user has
// said no to since last loading a page. The answer lasts until the run ends,
// never in any store. One request is asked about at a time: another that
// comes meanwhile, such as the last page's own while the next loads, goes
// without.
class PaneLogins final : public PagePart {
 public:
  struct Pane {
    const LoginRequest::Show& show;  // who asks the user, if anyone
    // Whether the pane's page is loading from this site (host, and port when
    // not the usual one).
    std::function<bool(const std::string& site)> page_loads_from;
    // A proxy's request or a certificate's, for the pane to cancel: the load
    // the user asked for ends on a page that says so.
    std::function<void(WebKitAuthenticationRequest*)> not_offered;
  };
  PaneLogins(WebKitWebView* view, Pane pane);
  ~PaneLogins() override;
  PaneLogins(const PaneLogins&) = delete;
  PaneLogins& operator=(const PaneLogins&) = delete;

  // Every site may ask again.
  void user_loads() override { refused_.clear(); }
  // The pane leaves the page, or goes (now) while a site asks: the load the
  // login was for ends there.
  void leave(bool now) override;
  void page_shown(const std::string&) override { refuse_unasked(); }

 private:
  using Request = GObjectPtr<WebKitAuthenticationRequest>;

  static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data);
  static void on_cancelled(WebKitAuthenticationRequest*, gpointer data);
  void ask();
  void refuse_unasked();
  void answer(const std::optional<LoginRequest::Login>& given);
  Request release();

  WebKitWebView* view_;
  Pane pane_;
  Request pending_;
  std::unique_ptr<LoginRequest> shown_;
  sigc::connection wait_;          // until the request is asked about
  std::string site_;               // who the request under way is for
  std::set<std::string> refused_;  // sites the user said no to, until the user loads a page
};

}  // namespace engine
