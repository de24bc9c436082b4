#pragma once

#include <gtkmm/entrybuffer.h>

// The text of an address box. The toolkit's own buffer silently cuts a text
// at 64 KiB; an address box keeps whatever is typed or pasted, to the byte.
Glib::RefPtr<Gtk::EntryBuffer> create_address_buffer();
