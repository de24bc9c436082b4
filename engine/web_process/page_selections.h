#pragma once

#include <webkit/webkit-web-process-extension.h>

// A page's selection, in any of its frames, that a script made without the
// user's input in the page (engine/web_process/selection_messages.h) is
// undone the moment it is made, before the engine makes it the display's
// primary selection (what a middle click pastes) or lets it end the user's
// selection in another pane's page. What the user selected stays the user's
// while the page's changes to the text around it move it.
// world: the extension's own script world, which the page's scripts cannot
// reach, made when first asked for.
void watch_page_selections(WebKitWebProcessExtension* extension, WebKitScriptWorld* (*world)());
