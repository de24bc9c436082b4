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

// Runs xdotool while the main loop goes on, so that the window can answer it;
// gives its output.
std::string xdotool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  if (!process) {
    ADD_FAILURE() << "xdotool: " << error->message;
    g_error_free(error);
    return {};
  }
  struct Output {
    bool done = false;
    std::string text;
  };
  auto output = std::make_shared<Output>();
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* process, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Output>> output(static_cast<std::shared_ptr<Output>*>(data));
        char* out = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(process), result, &out, nullptr, nullptr) && out)
          (*output)->text = out;
        g_free(out);
        (*output)->done = true;
      },
      new std::shared_ptr<Output>(output));
  run_main_loop_until([&] { return output->done; }, 20000);
  EXPECT_TRUE(output->done) << "xdotool did not end";
  g_object_unref(process);
  return output->text;
}

void click_window_at(const std::string& window_title, int button, int x, int y) {
  auto found = xdotool({"search", "--sync", "--name", "^" + window_title + "$"});
  auto id = found.substr(0, found.find('\n'));
  ASSERT_FALSE(id.empty()) << "no window " << window_title;
  xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}
