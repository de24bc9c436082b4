#pragma once

// The whole program speaks Spanish, including the texts of the toolkit and of
// the web engine (context menus, built-in dialogs), whatever the user's
// language. Call before the toolkit starts; the engine's processes inherit it.
void use_spanish_texts();
