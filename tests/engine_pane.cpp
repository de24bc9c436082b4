#include "tests/engine_pane.h"

#include <gtkmm/widget.h>
#include <unistd.h>

#include "tests/gtk_test_support.h"
#include "tests/web_view_support.h"

EnginePane::EnginePane(engine::WebKitEngine& engine) : browser(engine.create_browser()) {
  static int count = 0;
  title_ = "Norvex prueba " + std::to_string(getpid()) + "-" + std::to_string(++count);
  window.set_title(title_);
  window.set_default_size(640, 480);
  window.set_child(layer);
  window.present();
  browser->signal_NavigateComplete2().connect(
      [this](engine::Browser&, const Glib::ustring& uri) { landed.push_back(uri.raw()); });
}

EnginePane::~EnginePane() {
  // Off the screen first, with the toolkit's last events for the window and
  // its menus handled while they all still exist.
  window.set_visible(false);
  drain_events();
  window.unset_child();
  browser.reset();
}

WebKitWebView* EnginePane::view() { return view_of(*browser); }
std::string EnginePane::title() { return title_of(*browser); }
std::string EnginePane::location() { return browser->LocationURL().raw(); }
bool EnginePane::loading() { return ::loading(*browser); }

bool EnginePane::shows(const std::string& title) {
  run_main_loop_until([&] { return this->title() == title && !loading(); }, kWait);
  return this->title() == title && !loading();
}

std::string EnginePane::script(const std::string& source) { return ::script(*browser, source, kWait); }

void click_in(EnginePane& pane, int button, int x, int y) {
  run_main_loop_until([&] { return pane.window.get_mapped(); }, kWait);
  click_window_at(pane.window_title(), button, x, y);
}

GtkPopoverMenu* shown_context_menu(EnginePane& pane) { return shown_context_menu(pane.view()); }

GtkPopoverMenu* shown_context_menu(WebKitWebView* view) {
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(view)); child;
       child = gtk_widget_get_next_sibling(child))
    if (GTK_IS_POPOVER_MENU(child) && gtk_widget_get_visible(child)) return GTK_POPOVER_MENU(child);
  return nullptr;
}

GtkPopoverMenu* right_click(EnginePane& pane, int x, int y) {
  click_in(pane, 3, x, y);
  auto shown = [&] {
    auto* menu = shown_context_menu(pane);
    return menu && gtk_widget_get_mapped(GTK_WIDGET(menu)) ? menu : nullptr;
  };
  run_main_loop_until([&] { return shown() != nullptr; }, kWait);
  return shown();
}

Gtk::Widget* menu_entry_labelled(GtkWidget* menu, const std::string& label) {
  for (GtkWidget* child = gtk_widget_get_first_child(menu); child; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_LABEL(child) && gtk_label_get_text(GTK_LABEL(child)) == label) {
      // The button around the label: the entry that takes the click.
      for (GtkWidget* up = child; up; up = gtk_widget_get_parent(up))
        if (g_str_equal(G_OBJECT_TYPE_NAME(up), "GtkModelButton")) return Glib::wrap(up);
    }
    if (auto* found = menu_entry_labelled(child, label)) return found;
  }
  return nullptr;
}
