#pragma once

// A pane of the real engine in a window of its own, as the engine tests drive it.

#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/page_layer.h"
#include "engine/browser.h"
#include "engine/webkit_engine.h"
#include "tests/web_view_support.h"

// The pane in a window with a title that xdotool can find, noting every place
// the pane reports reaching. Its page lies in a layer that can hold questions.
class EnginePane {
 public:
  explicit EnginePane(engine::WebKitEngine& engine);
  ~EnginePane();
  EnginePane(const EnginePane&) = delete;
  EnginePane& operator=(const EnginePane&) = delete;

  WebKitWebView* view();
  std::string title();
  std::string location();
  bool loading();
  const std::string& window_title() const { return title_; }

  // Waits until the pane has finished loading a page with this title.
  bool shows(const std::string& title);

  std::string script(const std::string& source);

  Gtk::Window window;
  std::unique_ptr<engine::Browser> browser;
  PageLayer layer{browser->widget()};
  std::vector<std::string> landed;

 private:
  std::string title_;
};

// The engine's own entries for the menu it is about to show, as it brought
// them: the hook runs ahead of every handler of the view's, the pane's too.
class EnginesOwnMenu {
 public:
  EnginesOwnMenu()
      : signal_(g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(signal_, 0, &EnginesOwnMenu::on_menu, this, nullptr)) {}
  ~EnginesOwnMenu() { g_signal_remove_emission_hook(signal_, hook_); }
  EnginesOwnMenu(const EnginesOwnMenu&) = delete;
  EnginesOwnMenu& operator=(const EnginesOwnMenu&) = delete;

  bool seen() const { return seen_; }
  bool brought(WebKitContextMenuAction action) const { return actions_.contains(action); }

 private:
  static gboolean on_menu(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* self = static_cast<EnginesOwnMenu*>(data);
    self->seen_ = true;
    auto* menu = WEBKIT_CONTEXT_MENU(g_value_get_object(&values[1]));
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next)
      self->actions_.insert(webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data)));
    return TRUE;
  }

  guint signal_;
  gulong hook_;
  bool seen_ = false;
  std::set<WebKitContextMenuAction> actions_;
};

// A real click of the mouse button, through the X server, at a point of the pane's window.
void click_in(EnginePane& pane, int button, int x = 200, int y = 150);

// The pane's context menu on the screen, if any; of a page's view anywhere.
GtkPopoverMenu* shown_context_menu(EnginePane& pane);
GtkPopoverMenu* shown_context_menu(WebKitWebView* view);
// Right-clicks the pane at the point, as a user does, and waits for its
// context menu on the screen; nullptr when none opens.
GtkPopoverMenu* right_click(EnginePane& pane, int x = 200, int y = 150);
// The entry of a menu with this label, as the toolkit shows it, or nullptr.
Gtk::Widget* menu_entry_labelled(GtkWidget* menu, const std::string& label);
