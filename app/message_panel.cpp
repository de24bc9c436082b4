#include "app/message_panel.h"

#include <gtk/gtk.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrollbar.h>

#include "controls/accessible.h"

#include "engine/rules/plain_text.h"

MessagePanel::MessagePanel(Kind kind, std::string_view site, std::string_view message, std::string_view default_text,
                           bool offer_silence, Answered answered)
    : AnswerPanel("Mensaje de la página", std::move(answered)) {
  Site.set_text(kind == Kind::LeavePage ? "¿Salir de esta página?" : engine::plain_line(site) + " dice:");
  wrap(Site);
  Site.add_css_class("heading");
  Message.set_text(kind == Kind::LeavePage ? "Puede que no se guarden los cambios que haya hecho."
                                           : engine::plain(engine::readable(message, kMaxMessage)));
  wrap(Message);
  Message.set_selectable(true);
  // Its text can be selected with the mouse, but the keyboard passes it by:
  // an Enter there would reach the main window's default button, another
  // pane's "Ir". A screen reader says it with the question.
  Message.set_focusable(false);
  scroller_.set_child(Message);
  // With nothing in it to take the keyboard, the scroller would take Tab
  // for itself and hold it there, the keyboard still where it was.
  scroller_.set_can_focus(false);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  scroller_.set_max_content_height(kMaxMessageHeight);
  read_scroll_bar_while_it_scrolls();
  Text.set_text(engine::readable(default_text, kMaxMessage));
  // A screen reader names the prompt's box by what the page asks.
  gtk_accessible_update_relation(GTK_ACCESSIBLE(Text.gobj()), GTK_ACCESSIBLE_RELATION_LABELLED_BY, Message.gobj(),
                                 nullptr, -1);
  Text.set_visible(kind == Kind::Prompt);
  Silence.set_visible(offer_silence);
  hide_decorations(Silence);
  Cancel.set_visible(kind != Kind::Alert);
  if (kind == Kind::LeavePage) {
    Cancel.set_label("Quedarse");
    Accept.set_label("Salir");
  }

  lay_out({&Site, &scroller_, &Text, &Silence}, Site, kind == Kind::Prompt ? static_cast<Gtk::Widget&>(Text) : Accept,
          Cancel, Accept, kind != Kind::Alert);
}

void MessagePanel::read_scroll_bar_while_it_scrolls() {
  // The message never scrolls sideways: that bar is nothing to a reader.
  set_accessible_role(*scroller_.get_hscrollbar(), GTK_ACCESSIBLE_ROLE_PRESENTATION);
  auto* bar = scroller_.get_vscrollbar();
  // Its insides would be named after their types; the bar, by what it scrolls.
  hide_decorations(*bar);
  set_accessible_name(*bar, "Desplazamiento del mensaje");
  // Off the screen the bar is still there for a reader, unless hidden from it.
  auto follow = [bar, adjustment = scroller_.get_vadjustment().get()] {
    bool scrolls = adjustment->get_upper() - adjustment->get_lower() > adjustment->get_page_size();
    gtk_accessible_update_state(GTK_ACCESSIBLE(bar->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, !scrolls, -1);
  };
  follow();
  scroller_.get_vadjustment()->signal_changed().connect(follow);
}

engine::PageMessage::Answer MessagePanel::given(bool accepted) {
  return {accepted, accepted ? Text.get_text().raw() : std::string(), Silence.get_active()};
}
