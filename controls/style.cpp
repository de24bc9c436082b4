#include "controls/style.h"

#include <gdkmm/display.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

namespace {
constexpr const char* kStyle = R"css(
/* Only the controls a canvas places, each its child: what lies in a pane's
   page layer (a page's questions) is a plain dialog's content, in the
   theme's own sizes. */
.twip-canvas > button, .twip-canvas > entry, .twip-canvas > checkbutton, .twip-canvas > combobox,
.twip-canvas > frame > label {
  font-size: 8pt;
}
.twip-canvas > button, .twip-canvas > combobox button {
  min-height: 0;
  min-width: 0;
  padding: 0;
}
.twip-canvas > entry, .twip-canvas > combobox entry {
  min-height: 0;
  padding: 0 2px;
}
.twip-canvas > checkbutton {
  min-height: 0;
  padding: 0 2px;
}
.twip-canvas > checkbutton > check, .twip-canvas > checkbutton > radio {
  min-width: 13px;
  min-height: 13px;
  margin: 0 4px 0 0;
  padding: 0;
}
/* A drop-down list too narrow for its names at the usual size: a smaller
   font and arrow leave room for the widest, "Amarillo1", and for
   "---Color---", between the box's border and its arrow. */
.twip-canvas > combobox.narrow-list entry {
  font-size: 7pt;
  padding: 0 1px;
}
.twip-canvas > combobox.narrow-list arrow {
  min-width: 12px;
  min-height: 12px;
  -gtk-icon-size: 12px;
}
.twip-canvas > button.black-face {
  background: black;
}
/* A question's button that does not answer yet. */
button.not-ready {
  opacity: 0.5;
}
/* A pane's address box while its page asks, and the question it asks: the
   page may draw anything like a question inside its own area, but not
   this mark on the box above it. */
entry.page-asks {
  background-color: #fcaf3e;
  color: black;
  outline: 2px solid #ce5c00;
  outline-offset: -2px;
}
.pane-question {
  border: 2px solid #ce5c00;
}
/* A tool window's small caption: the longest, "Acerca de Norvex explorer",
   then reads whole above a client area 312 pixels wide. */
headerbar {
  min-height: 0;
  padding: 2px 4px;
}
headerbar .title {
  font-size: 9pt;
  padding: 0 4px;
}
headerbar windowcontrols > button {
  min-width: 16px;
  min-height: 16px;
  padding: 2px;
}
)css";
}  // namespace

void install_style() {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(kStyle);
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), provider,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // Classic scroll bars, always drawn beside what they scroll, rather than
  // ones laid over it that show and fade out. The engine draws the pages'
  // scroll bars after this setting too; fading, they had the page repainted
  // and the window redrawn for seconds after every load.
  // Set only when it differs: each setting of it is announced to all that
  // follow it, and a program started again in the same process (as the
  // tests do) had it announced to listeners of windows already gone.
  auto settings = Gtk::Settings::get_default();
  if (settings->property_gtk_overlay_scrolling()) settings->property_gtk_overlay_scrolling() = false;
}
