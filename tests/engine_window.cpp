#include "tests/engine_window.h"

#include "controls/focus.h"
#include "tests/engine_pane.h"
#include "tests/gtk_test_support.h"

bool choose_in_page_menu(BrowserControl<engine::Browser>& control, const std::string& label) {
  auto& page = control->widget();
  if (!wait_for_frame(page)) return false;
  auto point = middle_on_screen(page);
  int x = point.x - page.get_width() / 2 + 40, y = point.y + page.get_height() / 2 - 40;
  auto* view = view_of(*control);
  xdotool({"mousemove", "--window", point.window, std::to_string(x), std::to_string(y), "click", "3"});
  auto shown = [&] {
    auto* menu = shown_context_menu(view);
    return menu && gtk_widget_get_mapped(GTK_WIDGET(menu)) ? menu : nullptr;
  };
  run_main_loop_until([&] { return shown() != nullptr; }, kWait);
  auto* menu = shown();
  EXPECT_TRUE(menu) << "no menu opened";
  auto* entry = menu ? menu_entry_labelled(GTK_WIDGET(menu), label) : nullptr;
  EXPECT_TRUE(!menu || entry) << "no entry " << label;
  if (!entry) return false;
  click_with_pointer(*entry);
  run_main_loop_until([&] { return !shown_context_menu(view); }, kWait);
  EXPECT_FALSE(shown_context_menu(view)) << "the menu stayed open";
  return !shown_context_menu(view);
}

void EngineWindowTest::TearDown() {
  form.reset();
  drain_events();
}

void EngineWindowTest::open(const std::string& path, const std::string& title) {
  form = std::make_unique<Form1>([this] { return engine.create_browser(); }, server.url(path));
  form->present();
  for (auto* browser : {form->WebBrowser1.get(), form->WebBrowser2.get()}) ASSERT_TRUE(shows(*browser, title));
}

PaneControls EngineWindowTest::pane(int number) {
  if (number == 1)
    return {form->Text1,    form->Command1, form->Command3,    form->Command4,
            form->Command5, form->Command6, *form->WebBrowser1};
  return {form->Text2,    form->Command2,  form->Command7,    form->Command8,
          form->Command9, form->Command10, *form->WebBrowser2};
}

bool EngineWindowTest::ir(const PaneControls& pane, const std::string& text, const std::string& title,
                          const std::string& address) {
  const std::string& at = address.empty() ? text : address;
  bool landed = false;
  auto landing = pane.browser.signal_NavigateComplete2().connect(
      [&](engine::Browser&, const Glib::ustring& uri) { landed |= uri.raw() == at; });
  pane.box.set_text(text);
  click(pane.go);
  // What the box shows from now on, the pane wrote there; a user still in
  // the box keeps what was typed, which the pane leaves alone.
  if (!has_focus_within(pane.box)) pane.box.set_text("");
  auto arrived = [&] {
    return landed && pane.box.get_text().raw() == at &&
           (title.empty() ||
            (title_of(pane.browser) == title && !loading(pane.browser) && pane.browser.LocationURL().raw() == at));
  };
  run_main_loop_until(arrived, kWait);
  landing.disconnect();
  EXPECT_TRUE(arrived()) << "no " << at << " after Ir: showing \"" << title_of(pane.browser) << "\" at "
                         << pane.browser.LocationURL().raw() << ", the box " << pane.box.get_text().raw();
  return arrived();
}

bool EngineWindowTest::shows(engine::Browser& browser, const std::string& title) {
  run_main_loop_until([&] { return title_of(browser) == title && !loading(browser); }, kWait);
  return title_of(browser) == title && !loading(browser);
}
