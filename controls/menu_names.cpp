#include "controls/menu_names.h"

#include <gtk/gtk.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "controls/accessible.h"

namespace {

// Each submenu is a menu of its own under its entry, named by it, or a page of
// its menu's stack.
void name_menu_pages(Gtk::Widget& widget, const std::string& title) {
  auto* parent = widget.get_parent();
  if (GTK_IS_POPOVER_MENU(widget.gobj()) && parent &&
      g_object_class_find_property(G_OBJECT_GET_CLASS(parent->gobj()), "text")) {
    g_autofree gchar* entry = nullptr;
    g_object_get(parent->gobj(), "text", &entry, nullptr);
    std::string submenu = entry ? entry : title;
    set_accessible_name(widget, submenu);
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
      name_menu_pages(*child, submenu);
    return;
  }
  if (GTK_IS_STACK(widget.gobj())) leave_pages_unnamed(GTK_STACK(widget.gobj()));
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) name_menu_pages(*child, title);
}

}  // namespace

void leave_pages_unnamed(GtkStack* stack) {
  g_autoptr(GtkSelectionModel) pages = gtk_stack_get_pages(stack);
  for (guint i = 0; i < g_list_model_get_n_items(G_LIST_MODEL(pages)); ++i) {
    // The toolkit declares no automatic cleanup of a stack's page.
    std::unique_ptr<GtkStackPage, decltype(&g_object_unref)> page(
        GTK_STACK_PAGE(g_list_model_get_item(G_LIST_MODEL(pages), i)), g_object_unref);
    // Empty, not none: GTK 4.8 names a page left unnamed after its type,
    // where GTK 4.18 leaves it nameless, and Orca 43 says any page with a
    // name after the menu that holds it ("Archivo menú", "Archivo panel").
    gtk_accessible_update_property(GTK_ACCESSIBLE(page.get()), GTK_ACCESSIBLE_PROPERTY_LABEL, "", -1);
  }
}

void name_menus_for_readers(Gtk::Widget& menu_bar) {
  set_accessible_name(menu_bar, "Menú");
  for (auto* item = menu_bar.get_first_child(); item; item = item->get_next_sibling()) {
    std::string title;
    Gtk::Widget* menu = nullptr;
    for (auto* part = item->get_first_child(); part; part = part->get_next_sibling()) {
      if (auto* label = dynamic_cast<Gtk::Label*>(part)) title = label->get_text();
      if (GTK_IS_POPOVER_MENU(part->gobj())) menu = part;
    }
    if (!menu) continue;
    set_accessible_name(*menu, title);
    name_menu_pages(*menu, title);
  }
}
