#pragma once

#include <gtkmm/drawingarea.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/browser.h"

// A browser control without an engine: it records every call in a log shared
// by all fakes, so tests can see what reached which pane and in what order.
class FakeBrowser : public engine::Browser {
 public:
  FakeBrowser(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
    view_.set_focusable(true);
  }

  void Navigate2(const Glib::ustring& address) override {
    log_.push_back(name_ + ".Navigate2(" + address.raw() + ")");
    navigated.push_back(address.raw());
  }
  void GoBack() override { log_.push_back(name_ + ".GoBack"); }
  void GoForward() override { log_.push_back(name_ + ".GoForward"); }
  void Refresh() override { log_.push_back(name_ + ".Refresh"); }
  void Stop() override { log_.push_back(name_ + ".Stop"); }
  Glib::ustring LocationURL() const override { return location; }
  Gtk::Widget& widget() override { return view_; }

  // The engine reaching a new location.
  void complete(const std::string& uri) {
    location = uri;
    emit_NavigateComplete2(uri);
  }

  // The page asking something, shown by whoever the window side set; nothing without anyone.
  std::unique_ptr<engine::PageMessage> page_asks(engine::PageMessage::Kind kind, const std::string& message,
                                                 engine::PageMessage::Answered answered,
                                                 const std::string& default_text = "", bool offer_silence = false) {
    if (!page_messages()) return nullptr;
    return page_messages()(kind, "ejemplo.test", message, default_text, offer_silence, std::move(answered));
  }

  // A site asking for a name and password, shown by whoever the window side set; nothing without anyone.
  std::unique_ptr<engine::LoginRequest> site_asks_login(const std::string& realm, bool encrypted, bool retry,
                                                        engine::LoginRequest::Answered answered) {
    if (!logins()) return nullptr;
    return logins()("ejemplo.test:8080", realm, encrypted, retry, std::move(answered));
  }

  // The engine offering a download under a number, shown by whoever the
  // window side set, then reporting its progress and its end; the user's
  // answers go to the log.
  void offer(unsigned id, const engine::DownloadOffer& offer) {
    if (!downloads()) return;
    offered_[id] = downloads()(
        offer, {[this, id] { log_answer("save_download", id); }, [this, id] { log_answer("cancel_download", id); },
                [this, id](const std::string& path) {
                  log_.push_back(name_ + ".save_download_as(" + std::to_string(id) + ", " + path + ")");
                }});
  }
  void progress(unsigned id, std::uint64_t received, std::optional<std::uint64_t> total) {
    if (auto found = offered_.find(id); found != offered_.end()) found->second->progress(received, total);
  }
  // Kept, as the engine keeps it, until the pane shows another page.
  void end(unsigned id, engine::DownloadEnd end, const std::string& saved_as) {
    if (auto found = offered_.find(id); found != offered_.end()) found->second->ended(end, saved_as);
  }

  // The user chose the find in the page's menu, shown by whoever the
  // window side set; nothing without anyone. What the bar asks goes to the log.
  std::unique_ptr<engine::FindBar> user_finds() {
    if (!find_bar()) return nullptr;
    return find_bar()({[this](const std::string& text) { log_.push_back(name_ + ".find(" + text + ")"); },
                       [this] { log_.push_back(name_ + ".find_next"); },
                       [this] { log_.push_back(name_ + ".find_previous"); },
                       [this] { log_.push_back(name_ + ".find_close"); }});
  }

  std::string location;
  std::vector<std::string> navigated;

 private:
  void log_answer(const std::string& answer, unsigned id) {
    log_.push_back(name_ + "." + answer + "(" + std::to_string(id) + ")");
  }

  std::string name_;
  std::vector<std::string>& log_;
  Gtk::DrawingArea view_;
  // Gone before the page they lie over, as the engine's go.
  std::map<unsigned, std::unique_ptr<engine::DownloadQuestion>> offered_;
};

// Makes FakeBrowser "WebBrowser1", "WebBrowser2", ... in creation order.
struct FakeBrowsers {
  std::vector<std::string> log;
  std::vector<FakeBrowser*> made;
  std::function<std::unique_ptr<engine::Browser>()> factory() {
    return [this] {
      auto browser = std::make_unique<FakeBrowser>("WebBrowser" + std::to_string(made.size() + 1), log);
      made.push_back(browser.get());
      return browser;
    };
  }
};
