#include "tests/web_view_support.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/gtk_test_support.h"

WebKitWebView* view_of(engine::Browser& browser) { return WEBKIT_WEB_VIEW(browser.widget().gobj()); }

std::string title_of(engine::Browser& browser) {
  const char* title = webkit_web_view_get_title(view_of(browser));
  return title ? title : "";
}

bool loading(engine::Browser& browser) { return webkit_web_view_is_loading(view_of(browser)); }

std::string script(engine::Browser& browser, const std::string& source, int timeout_ms) {
  struct Result {
    bool done = false;
    std::string text;
  };
  auto result = std::make_shared<Result>();
  webkit_web_view_evaluate_javascript(
      view_of(browser), source.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* async, gpointer data) {
        std::unique_ptr<std::shared_ptr<Result>> result(static_cast<std::shared_ptr<Result>*>(data));
        GError* error = nullptr;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), async, &error)) {
          char* text = jsc_value_to_string(value);
          (*result)->text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          (*result)->text = std::string("error: ") + error->message;
          g_error_free(error);
        }
        (*result)->done = true;
      },
      new std::shared_ptr<Result>(result));
  run_main_loop_until([&] { return result->done; }, timeout_ms);
  return result->text;
}

void click_window_at(const std::string& window_title, int button, int x, int y) {
  auto id = window_named(window_title);
  ASSERT_FALSE(id.empty()) << "no window " << window_title;
  xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

std::string html_attribute(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string whole_page_link(const std::string& href, const std::string& attributes, const std::string& title) {
  return "<title>" + title + "</title><a href=" + html_attribute(href) + " " + attributes +
         " style='position:fixed;inset:0'>enlace</a>";
}

DownloadWatch::DownloadWatch(engine::Browser& browser)
    : session_(webkit_web_view_get_network_session(view_of(browser))) {
  g_signal_connect(session_, "download-started", G_CALLBACK(on_started), this);
}

void DownloadWatch::on_started(WebKitNetworkSession*, WebKitDownload* download, DownloadWatch* self) {
  ++self->started_;
  self->downloads_.push_back(WEBKIT_DOWNLOAD(g_object_ref(download)));
  g_signal_connect_swapped(download, "finished", G_CALLBACK(+[](DownloadWatch* self) { ++self->ended_; }), self);
}

DownloadWatch::~DownloadWatch() {
  g_signal_handlers_disconnect_by_data(session_, this);
  for (auto* download : downloads_) {
    g_signal_handlers_disconnect_by_data(download, this);
    g_object_unref(download);
  }
}
