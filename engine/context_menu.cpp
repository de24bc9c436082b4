#include "engine/context_menu.h"

#include <cmath>
#include <optional>
#include <vector>

#include "controls/page_layer.h"
#include "engine/rules/address.h"
#include "engine/rules/page_zoom.h"

namespace engine {
namespace {

struct Entry {
  WebKitContextMenuAction action;
  const char* label;
};

// The engine's entries the pane shows, in the words of the engine's own
// Spanish translation where it has them. Not here: opening in a new window (a
// pane has none), full screen (no page takes it, the other pane would go) and
// whatever else the engine may bring.
// clang-format off
constexpr Entry kEntries[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,                    "_Abrir enlace"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,        "_Descargar el archivo enlazado"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,       "_Copiar dirección del enlace"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,       "_Guardar la imagen"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,      "Copiar la i_magen"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD,  "Copiar la dirección de la _imagen"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,                      "A_trás"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,                   "A_delante"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP,                         "_Detener"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD,                       "Re_cargar"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY,                         "_Copiar"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT,                          "C_ortar"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE,                        "_Pegar"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,          "Pegar como texto _sin formato"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE,                       "_Eliminar"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,                   "Seleccionar _todo"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,                 "Insertar _emoji"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE,                      "_Insertar carácter de control Unicode"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "Copiar la dirección del _vídeo"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "Copiar la dirección del _audio"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,       "_Descargar el vídeo"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,       "_Descargar el audio"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY,                   "_Reproducir"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE,                  "Pa_usar"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE,                   "_Silenciar"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS,        "Mostrar los _controles"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP,            "_Repetir"},
};
// clang-format on

// For an entry that saves what is under the pointer, the address it saves
// (null when there is none), which the pane asks the user about as it asks
// about a clicked link; nothing for any other entry.
std::optional<const char*> saved_by(WebKitContextMenuAction action, WebKitHitTestResult* hit) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK: return webkit_hit_test_result_get_link_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK: return webkit_hit_test_result_get_image_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK: return webkit_hit_test_result_get_media_uri(hit);
    default: return std::nullopt;
  }
}

// A menu of the page itself, not of something in it.
bool of_the_page(WebKitHitTestResult* hit) {
  constexpr guint kOnSomething = WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK | WEBKIT_HIT_TEST_RESULT_CONTEXT_IMAGE |
                                 WEBKIT_HIT_TEST_RESULT_CONTEXT_MEDIA | WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE |
                                 WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION;
  return (webkit_hit_test_result_get_context(hit) & kOnSomething) == 0;
}

GObjectPtr<GSimpleAction> new_action(const char* name, const GVariantType* parameter, GCallback activated,
                                     gpointer data) {
  auto action = adopt(g_simple_action_new(name, parameter));
  g_signal_connect(action.get(), "activate", activated, data);
  return action;
}

// An entry made for the menu, held until the menu takes it.
using MenuEntry = GObjectPtr<WebKitContextMenuItem>;

// An entry made anew can or cannot be chosen, and is checked or not, as the
// engine's own was: "Atrás" with nowhere to go back to stays greyed out.
// False where that cannot be carried over and the engine's could not be
// chosen: WebKitGTK 2.54 gives a stock entry an action of its own that takes
// no state, where 2.50 gave a GSimpleAction.
bool take_state(WebKitContextMenuItem* from, WebKitContextMenuItem* to) {
  GAction* was = webkit_context_menu_item_get_gaction(from);
  GAction* now = webkit_context_menu_item_get_gaction(to);
  if (!was) return true;
  if (!G_IS_SIMPLE_ACTION(now)) return g_action_get_enabled(was);
  g_simple_action_set_enabled(G_SIMPLE_ACTION(now), g_action_get_enabled(was));
  g_autoptr(GVariant) state = g_action_get_state(was);
  const GVariantType* type = g_action_get_state_type(now);
  if (state && type && g_variant_is_of_type(state, type)) g_simple_action_set_state(G_SIMPLE_ACTION(now), state);
  return true;
}

// A separator between two entries, never first, last or twice.
void append_separated(std::vector<MenuEntry>& items, MenuEntry item) {
  bool separator = webkit_context_menu_item_is_separator(item.get());
  if (separator && (items.empty() || webkit_context_menu_item_is_separator(items.back().get()))) return;
  items.push_back(std::move(item));
}

// The text of the first label within an entry of a menu, or null.
const char* label_within(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
    if (const char* text = label_within(child)) return text;
  return nullptr;
}

// Each entry of the menus shown over the view, submenus too, named for a
// screen reader by its label itself. GTK 4.18 names an entry after a label it
// keeps out of the readers' tree, and so gives them no name; GTK 4.8 names it
// the same by the label it shows them.
void name_entries(GtkWidget* widget) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
    const auto role = gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(child));
    if (role == GTK_ACCESSIBLE_ROLE_MENU_ITEM || role == GTK_ACCESSIBLE_ROLE_MENU_ITEM_CHECKBOX ||
        role == GTK_ACCESSIBLE_ROLE_MENU_ITEM_RADIO) {
      if (const char* text = label_within(child)) {
        gtk_accessible_reset_relation(GTK_ACCESSIBLE(child), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
        gtk_accessible_update_property(GTK_ACCESSIBLE(child), GTK_ACCESSIBLE_PROPERTY_LABEL, text, -1);
      }
    }
    name_entries(child);
  }
}

// The engine makes its menu's widgets once the menu is dressed.
gboolean name_shown_entries(gpointer view) {
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(view)); child;
       child = gtk_widget_get_next_sibling(child))
    if (GTK_IS_POPOVER_MENU(child)) name_entries(child);
  return G_SOURCE_REMOVE;
}

}  // namespace

const char* spanish_entry(WebKitContextMenuAction action) {
  for (const auto& entry : kEntries)
    if (entry.action == action) return entry.label;
  return nullptr;
}

PaneContextMenu::PaneContextMenu(WebKitWebView* view, Hooks hooks)
    : view_(view),
      hooks_(std::move(hooks)),
      other_pane_(new_action("open-in-other-pane", G_VARIANT_TYPE_STRING, G_CALLBACK(on_other_pane), this)),
      download_(new_action("download", G_VARIANT_TYPE_STRING, G_CALLBACK(on_download), this)),
      larger_(new_action("zoom-in", nullptr, G_CALLBACK(on_zoom), this)),
      smaller_(new_action("zoom-out", nullptr, G_CALLBACK(on_zoom), this)),
      normal_size_(new_action("zoom-normal", nullptr, G_CALLBACK(on_zoom), this)),
      find_(new_action("find", nullptr, G_CALLBACK(on_find), this)),
      unavailable_(adopt(g_simple_action_new("unavailable", nullptr))) {
  g_simple_action_set_enabled(unavailable_.get(), false);
}

PaneContextMenu::~PaneContextMenu() {
  // An entry of a menu still on the screen may hold its action after the pane.
  for (auto* action : {&other_pane_, &download_, &larger_, &smaller_, &normal_size_, &find_})
    g_signal_handlers_disconnect_by_data(action->get(), this);
}

// The engine's menu is rebuilt in place: its entries in Spanish or left out,
// and the pane's own entries added.
void PaneContextMenu::dress(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  std::vector<MenuEntry> items;
  // The other pane is another site's: it takes web addresses, never a script or a local file.
  const char* link = webkit_hit_test_result_get_link_uri(hit);
  if (webkit_hit_test_result_context_is_link(hit) && is_web_address(link) && hooks_.other_pane_offered &&
      hooks_.other_pane_offered()) {
    items.push_back(sink(webkit_context_menu_item_new_from_gaction(
        G_ACTION(other_pane_.get()), "Abrir enlace en el otro panel", g_variant_new_string(link))));
    items.push_back(sink(webkit_context_menu_item_new_separator()));
  }
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (webkit_context_menu_item_is_separator(entry)) {
      append_separated(items, sink(webkit_context_menu_item_new_separator()));
      continue;
    }
    auto action = webkit_context_menu_item_get_stock_action(entry);
    const char* label = spanish_entry(action);
    if (!label) continue;
    if (auto uri = saved_by(action, hit)) {
      // The engine's own entry would save without asking, or be refused as no click of the user's.
      if (*uri && is_web_address(*uri))
        items.push_back(sink(
            webkit_context_menu_item_new_from_gaction(G_ACTION(download_.get()), label, g_variant_new_string(*uri))));
      continue;
    }
    auto spanish = sink(webkit_context_menu_item_new_from_stock_action_with_label(action, label));
    if (!take_state(entry, spanish.get())) {
      items.push_back(sink(webkit_context_menu_item_new_from_gaction(G_ACTION(unavailable_.get()), label, nullptr)));
      continue;
    }
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(entry)) {
      // The one submenu, of Unicode's control characters, is the engine's own
      // list, named in Spanish by its translation: it moves over as it is.
      auto moved = adopt(webkit_context_menu_new());
      for (GList* inner = webkit_context_menu_get_items(submenu); inner; inner = inner->next)
        webkit_context_menu_append(moved.get(), WEBKIT_CONTEXT_MENU_ITEM(inner->data));
      webkit_context_menu_item_set_submenu(spanish.get(), moved.get());
    }
    items.push_back(std::move(spanish));
  }
  if (of_the_page(hit)) {
    double level = webkit_web_view_get_zoom_level(view_);
    g_simple_action_set_enabled(larger_.get(), larger_zoom(level) > level);
    g_simple_action_set_enabled(smaller_.get(), smaller_zoom(level) < level);
    g_simple_action_set_enabled(normal_size_.get(), std::abs(level - 1.0) > 0.001);
    append_separated(items, sink(webkit_context_menu_item_new_separator()));
    items.push_back(sink(webkit_context_menu_item_new_from_gaction(G_ACTION(larger_.get()), "Ampliar", nullptr)));
    items.push_back(sink(webkit_context_menu_item_new_from_gaction(G_ACTION(smaller_.get()), "Reducir", nullptr)));
    items.push_back(sink(webkit_context_menu_item_new_from_gaction(G_ACTION(normal_size_.get()),
                                                                   normal_size_entry(level).c_str(), nullptr)));
    if (hooks_.find_offered && hooks_.find_offered())
      items.push_back(
          sink(webkit_context_menu_item_new_from_gaction(G_ACTION(find_.get()), "Buscar en la página…", nullptr)));
  }
  if (!items.empty() && webkit_context_menu_item_is_separator(items.back().get())) items.pop_back();
  webkit_context_menu_remove_all(menu);
  for (const auto& item : items) webkit_context_menu_append(menu, item.get());
  g_idle_add_full(G_PRIORITY_HIGH, name_shown_entries, g_object_ref(view_), g_object_unref);
}

void PaneContextMenu::page_shown(const std::string& uri) {
  auto site = host_of_address(uri.c_str());
  if (site == zoomed_site_) return;
  zoomed_site_ = site;
  webkit_web_view_set_zoom_level(view_, 1.0);
}

void PaneContextMenu::on_other_pane(GSimpleAction*, GVariant* link, gpointer data) {
  const char* uri = g_variant_get_string(link, nullptr);
  if (is_web_address(uri)) static_cast<PaneContextMenu*>(data)->hooks_.open_in_other_pane(uri);
}

void PaneContextMenu::on_download(GSimpleAction*, GVariant* uri, gpointer data) {
  const char* address = g_variant_get_string(uri, nullptr);
  if (is_web_address(address)) static_cast<PaneContextMenu*>(data)->hooks_.download(address);
}

void PaneContextMenu::on_zoom(GSimpleAction* action, GVariant*, gpointer data) {
  auto* self = static_cast<PaneContextMenu*>(data);
  double level = webkit_web_view_get_zoom_level(self->view_);
  if (action == self->larger_.get())
    self->set_zoom(larger_zoom(level));
  else if (action == self->smaller_.get())
    self->set_zoom(smaller_zoom(level));
  else
    self->set_zoom(1.0);
}

void PaneContextMenu::on_find(GSimpleAction*, GVariant*, gpointer data) {
  static_cast<PaneContextMenu*>(data)->hooks_.find();
}

// The size holds for the site's pages the pane goes on to. A screen reader's
// user hears the new size, as a sighted one sees the page change.
void PaneContextMenu::set_zoom(double level) {
  zoomed_site_ = host_of_address(webkit_web_view_get_uri(view_));
  webkit_web_view_set_zoom_level(view_, level);
  announce_from(*Glib::wrap(GTK_WIDGET(view_)), zoom_announcement(level));
}

}  // namespace engine
