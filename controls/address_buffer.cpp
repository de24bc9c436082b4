/*
 * Backs a GtkEntryBuffer subclass with a std::string. GTK reaches it through the class functions,
 * which take positions in characters, while the string is cut and joined in bytes. An insertion
 * changes the string and then emits its signal; a deletion emits first, and the signal's class
 * handler does the erasing.
 */
#include "controls/address_buffer.h"

#include <gtk/gtk.h>

#include <string>

namespace {

struct NorvexAddressBuffer {
  // GObject treats the instance pointer as a pointer to its parent type, so this must stay the
  // first member.
  GtkEntryBuffer parent;
  // Held by pointer because GObject allocates the instance without running C++ constructors; init
  // creates the string and finalize deletes it.
  std::string* text;
  guint length;  // in characters
};

struct NorvexAddressBufferClass {
  GtkEntryBufferClass parent_class;
};

G_DEFINE_TYPE(NorvexAddressBuffer, norvex_address_buffer, GTK_TYPE_ENTRY_BUFFER)

NorvexAddressBuffer* self_of(GtkEntryBuffer* buffer) { return reinterpret_cast<NorvexAddressBuffer*>(buffer); }

// The position must not exceed the length in characters. In "añb", position 2 is byte 3, as ñ
// takes two bytes.
size_t byte_offset(const std::string& text, guint position) {
  return g_utf8_offset_to_pointer(text.c_str(), position) - text.c_str();
}

const char* get_text(GtkEntryBuffer* buffer, gsize* n_bytes) {
  auto* self = self_of(buffer);
  if (n_bytes) *n_bytes = self->text->size();
  return self->text->c_str();
}

guint get_length(GtkEntryBuffer* buffer) { return self_of(buffer)->length; }

guint insert_text(GtkEntryBuffer* buffer, guint position, const char* chars, guint n_chars) {
  auto* self = self_of(buffer);
  position = std::min(position, self->length);
  size_t bytes = g_utf8_offset_to_pointer(chars, n_chars) - chars;
  self->text->insert(byte_offset(*self->text, position), chars, bytes);
  self->length += n_chars;
  // Emitted once string and length agree, so listeners that read the buffer find the new text.
  gtk_entry_buffer_emit_inserted_text(buffer, position, chars, n_chars);
  return n_chars;
}

// Listeners of ::deleted-text read the text before it goes, so the deletion
// itself is the signal's class handler, as in the toolkit's own buffer.
guint delete_text(GtkEntryBuffer* buffer, guint position, guint n_chars) {
  auto* self = self_of(buffer);
  position = std::min(position, self->length);
  // Limited by what remains rather than by a sum, which could wrap: with length 10, position 8 and
  // n_chars 5 give 2.
  n_chars = std::min(n_chars, self->length - position);
  gtk_entry_buffer_emit_deleted_text(buffer, position, n_chars);
  return n_chars;
}

void notify_text_and_length(GtkEntryBuffer* buffer) {
  g_object_notify(G_OBJECT(buffer), "text");
  g_object_notify(G_OBJECT(buffer), "length");
}

void inserted_text(GtkEntryBuffer* buffer, guint, const char*, guint) { notify_text_and_length(buffer); }

void deleted_text(GtkEntryBuffer* buffer, guint position, guint n_chars) {
  auto* self = self_of(buffer);
  size_t from = byte_offset(*self->text, position);
  // The end is found by walking n_chars characters on from the start, before erase moves the
  // bytes.
  size_t to = from + (g_utf8_offset_to_pointer(self->text->c_str() + from, n_chars) - (self->text->c_str() + from));
  self->text->erase(from, to - from);
  self->length -= n_chars;
  notify_text_and_length(buffer);
}

void finalize(GObject* object) {
  delete reinterpret_cast<NorvexAddressBuffer*>(object)->text;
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
  self->text = new std::string;
  self->length = 0;
}

}  // namespace

Glib::RefPtr<Gtk::EntryBuffer> create_address_buffer() {
  // The RefPtr takes over the reference that g_object_new returns.
  return Glib::wrap(GTK_ENTRY_BUFFER(g_object_new(norvex_address_buffer_get_type(), nullptr)));
}
