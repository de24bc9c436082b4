#include "controls/address_box.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

namespace {

// The text is held as what shows, laid out by the toolkit, and the unseen rest
// after it. The toolkit sees only the first: its positions, lengths and
// signals all speak of what shows.
struct NorvexAddressBuffer {
  GtkEntryBuffer parent;
  std::string* shown;
  guint shown_length;  // in characters
  std::string* rest;
};

struct NorvexAddressBufferClass {
  GtkEntryBufferClass parent_class;
};

G_DEFINE_TYPE(NorvexAddressBuffer, norvex_address_buffer, GTK_TYPE_ENTRY_BUFFER)

NorvexAddressBuffer* self_of(GtkEntryBuffer* buffer) { return reinterpret_cast<NorvexAddressBuffer*>(buffer); }

size_t byte_length(const char* text, guint n_chars) { return g_utf8_offset_to_pointer(text, n_chars) - text; }

const char* get_text(GtkEntryBuffer* buffer, gsize* n_bytes) {
  auto* self = self_of(buffer);
  if (n_bytes) *n_bytes = self->shown->size();
  return self->shown->c_str();
}

guint get_length(GtkEntryBuffer* buffer) { return self_of(buffer)->shown_length; }

void notify_text_and_length(GtkEntryBuffer* buffer) {
  g_object_notify(G_OBJECT(buffer), "text");
  g_object_notify(G_OBJECT(buffer), "length");
}

// Text added at the end of a box that hides nothing shows only up to kShown
// characters; the rest of it is held unseen. Text added anywhere else shows.
guint insert_text(GtkEntryBuffer* buffer, guint position, const char* chars, guint n_chars) {
  auto* self = self_of(buffer);
  position = std::min(position, self->shown_length);
  guint shown = n_chars;
  if (position == self->shown_length && self->rest->empty() && self->shown_length + n_chars > AddressBox::kShown) {
    shown = AddressBox::kShown - std::min(self->shown_length, AddressBox::kShown);
    const char* unseen = g_utf8_offset_to_pointer(chars, shown);
    self->rest->assign(unseen, byte_length(unseen, n_chars - shown));
  }
  const char* at = g_utf8_offset_to_pointer(self->shown->c_str(), position);
  self->shown->insert(at - self->shown->c_str(), chars, byte_length(chars, shown));
  self->shown_length += shown;
  if (shown > 0)
    gtk_entry_buffer_emit_inserted_text(buffer, position, chars, shown);
  else
    notify_text_and_length(buffer);
  return n_chars;
}

// Listeners of ::deleted-text read the text before it goes, so the deletion
// itself is the signal's class handler, as in the toolkit's own buffer.
guint delete_text(GtkEntryBuffer* buffer, guint position, guint n_chars) {
  auto* self = self_of(buffer);
  position = std::min(position, self->shown_length);
  n_chars = std::min(n_chars, self->shown_length - position);
  if (n_chars > 0) gtk_entry_buffer_emit_deleted_text(buffer, position, n_chars);
  return n_chars;
}

void inserted_text(GtkEntryBuffer* buffer, guint, const char*, guint) { notify_text_and_length(buffer); }

void deleted_text(GtkEntryBuffer* buffer, guint position, guint n_chars) {
  auto* self = self_of(buffer);
  const char* text = self->shown->c_str();
  const char* from = g_utf8_offset_to_pointer(text, position);
  if (position + n_chars == self->shown_length) self->rest->clear();
  self->shown->erase(from - text, byte_length(from, n_chars));
  self->shown_length -= n_chars;
  notify_text_and_length(buffer);
}

void finalize(GObject* object) {
  auto* self = reinterpret_cast<NorvexAddressBuffer*>(object);
  delete self->shown;
  delete self->rest;
  G_OBJECT_CLASS(norvex_address_buffer_parent_class)->finalize(object);
}

void norvex_address_buffer_class_init(NorvexAddressBufferClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = finalize;
  auto* buffer_class = GTK_ENTRY_BUFFER_CLASS(klass);
  buffer_class->get_text = get_text;
  buffer_class->get_length = get_length;
  buffer_class->insert_text = insert_text;
  buffer_class->delete_text = delete_text;
  buffer_class->inserted_text = inserted_text;
  buffer_class->deleted_text = deleted_text;
}

void norvex_address_buffer_init(NorvexAddressBuffer* self) {
  self->shown = new std::string;
  self->shown_length = 0;
  self->rest = new std::string;
}

NorvexAddressBuffer* buffer_of(const Gtk::Entry& box) {
  return self_of(gtk_entry_get_buffer(const_cast<GtkEntry*>(box.gobj())));
}

void on_copy_clipboard(GtkText* text, gpointer box) {
  if (static_cast<AddressBox*>(box)->on_copy(false)) g_signal_stop_emission_by_name(text, "copy-clipboard");
}

void on_cut_clipboard(GtkText* text, gpointer box) {
  if (static_cast<AddressBox*>(box)->on_copy(true)) g_signal_stop_emission_by_name(text, "cut-clipboard");
}

}  // namespace

AddressBox::AddressBox() {
  set_buffer(Glib::wrap(GTK_ENTRY_BUFFER(g_object_new(norvex_address_buffer_get_type(), nullptr))));
  // Undoing the deletion of the unseen rest could bring back only what showed:
  // no undo while there is a rest. It comes back once the edit that took the
  // rest away is over: turned on within the user's edit, the toolkit's history
  // loses count of the edit (GTK 4.18 warns).
  get_buffer()->property_length().signal_changed().connect([this] {
    if (hides_text() && get_enable_undo()) set_enable_undo(false);
    if (!hides_text() && !get_enable_undo())
      Glib::signal_idle().connect_once(sigc::track_obj(
          [this] {
            if (!hides_text()) set_enable_undo(true);
          },
          *this));
  });
  auto* text = gtk_editable_get_delegate(GTK_EDITABLE(gobj()));
  g_signal_connect(text, "copy-clipboard", G_CALLBACK(on_copy_clipboard), this);
  g_signal_connect(text, "cut-clipboard", G_CALLBACK(on_cut_clipboard), this);
}

Glib::ustring AddressBox::get_text() const {
  auto* buffer = buffer_of(*this);
  return *buffer->shown + *buffer->rest;
}

void AddressBox::set_text(const Glib::ustring& text) {
  if (holds(text.raw())) return;
  // Straight to the buffer: the box's own way copies and measures the whole
  // text several times over, and leaves the box alone if the text is what
  // shows.
  get_buffer()->set_text(text);
}

// Byte for byte: the string class's own comparison collates, which takes
// tens of milliseconds on a long address and holds different texts equal.
bool AddressBox::holds(const std::string& text) const {
  auto* buffer = buffer_of(*this);
  const auto& shown = *buffer->shown;
  return text.size() == shown.size() + buffer->rest->size() && text.starts_with(shown) && text.ends_with(*buffer->rest);
}

bool AddressBox::hides_text() const { return !buffer_of(*this)->rest->empty(); }

bool AddressBox::on_copy(bool cut) {
  int start = 0, end = 0;
  if (!hides_text() || !get_selection_bounds(start, end) || guint(end) != buffer_of(*this)->shown_length) return false;
  auto* buffer = buffer_of(*this);
  const char* shown = buffer->shown->c_str();
  const char* from = g_utf8_offset_to_pointer(shown, start);
  get_clipboard()->set_text(std::string(from) + *buffer->rest);
  if (cut && get_editable()) delete_selection();
  return true;
}
