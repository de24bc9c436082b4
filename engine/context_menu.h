#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "engine/gobject_ptr.h"
#include "engine/page_part.h"

namespace engine {

// The Spanish text of an entry the engine puts in a page's context menu, or
// nullptr for an entry the pane leaves out: one that would open a new window
// or take the full screen, and any the engine brings that is not listed, so
// that no entry ever shows in another language.
const char* spanish_entry(WebKitContextMenuAction action);

// The context menu of one pane's pages: the engine's entries in Spanish, the
// pane's own ("Abrir enlace en el otro panel", the page's size) and downloads
// that go through the pane's question like a clicked link's.
class PaneContextMenu final : public PagePart {
 public:
  struct Hooks {
    std::function<bool()> other_pane_offered;
    std::function<void(const std::string&)> open_in_other_pane;
    // The user asked to save what is at the address.
    std::function<void(const std::string&)> download;
    // The find in the page, offered while find_offered() says so.
    std::function<bool()> find_offered;
    std::function<void()> find;
  };
  PaneContextMenu(WebKitWebView* view, Hooks hooks);
  ~PaneContextMenu() override;
  PaneContextMenu(const PaneContextMenu&) = delete;
  PaneContextMenu& operator=(const PaneContextMenu&) = delete;

  // The engine is about to show the menu for what is under the pointer.
  void dress(WebKitContextMenu* menu, WebKitHitTestResult* hit);
  // A page of another site than the last is shown at its own size.
  void page_shown(const std::string& uri) override;

 private:
  static void on_other_pane(GSimpleAction*, GVariant* link, gpointer data);
  static void on_download(GSimpleAction*, GVariant* uri, gpointer data);
  static void on_zoom(GSimpleAction* action, GVariant*, gpointer data);
  static void on_find(GSimpleAction*, GVariant*, gpointer data);
  void set_zoom(double level);

  WebKitWebView* view_;
  Hooks hooks_;
  GObjectPtr<GSimpleAction> other_pane_;
  GObjectPtr<GSimpleAction> download_;
  GObjectPtr<GSimpleAction> larger_;
  GObjectPtr<GSimpleAction> smaller_;
  GObjectPtr<GSimpleAction> normal_size_;
  GObjectPtr<GSimpleAction> find_;
  // Stands for an engine's entry that cannot be chosen where its state cannot
  // be carried over.
  GObjectPtr<GSimpleAction> unavailable_;
  std::string zoomed_site_;  // the site the pane's zoom belongs to
};

}  // namespace engine
