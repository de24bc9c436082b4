#include "engine/web_process/page_selections.h"

#include <memory>
#include <vector>

#include "engine/gobject_ptr.h"
#include "engine/web_process/selection_messages.h"

namespace {

using engine::selection_messages::kUserInput;
using engine::selection_messages::kUserInputLastsUs;

WebKitScriptWorld* (*own_world)();

// A frame of a page, for as long as it lasts.
struct Frame {
  explicit Frame(WebKitFrame* frame) { g_weak_ref_init(&ref, frame); }
  ~Frame() { g_weak_ref_clear(&ref); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  GWeakRef ref;
};

// The user's last input in a page, as its pane told it, and the page's
// frames: any of them may select.
struct PageState {
  gint64 last_us = 0;  // monotonic, when the pane's word came
  bool held = false;
  // What is selected now the user selected: the page's changes to the text
  // around it move it, and it stays the user's until it is gone.
  bool users = false;
  std::vector<std::unique_ptr<Frame>> frames;
};

PageState& state_of(WebKitWebPage* page) {
  auto* state = static_cast<PageState*>(g_object_get_data(G_OBJECT(page), kUserInput));
  if (!state) {
    state = new PageState;
    g_object_set_data_full(G_OBJECT(page), kUserInput, state,
                           [](gpointer data) { delete static_cast<PageState*>(data); });
  }
  return *state;
}

gboolean on_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kUserInput) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return TRUE;
  auto& state = state_of(page);
  gboolean held = FALSE;
  g_variant_get(parameters, "(b)", &held);
  state.held = held;
  state.last_us = g_get_monotonic_time();
  return TRUE;
}

// In the extension's own world, which the page's scripts cannot reach. A
// selection inside a text field is the field's own, the document's only
// names the field.
constexpr const char* kSelected = R"((() => {
  const field = document.activeElement;
  if (field && typeof field.selectionEnd === 'number' && field.selectionStart !== field.selectionEnd) return 'field';
  const selection = getSelection();
  return selection && !selection.isCollapsed ? 'document' : '';
})())";
constexpr const char* kUndo = R"((what => {
  if (what === 'field') document.activeElement.selectionStart = document.activeElement.selectionEnd;
  else if (what === 'document') getSelection().collapseToEnd();
}))";

// Told before the engine acts on the new selection; undone here, the
// selection never reaches the display, and what it undoes is told again.
void on_selection_changed(WebKitWebEditor* editor, gpointer) {
  auto& state = state_of(webkit_web_editor_get_page(editor));
  bool by_user = state.held || (state.last_us && g_get_monotonic_time() - state.last_us < kUserInputLastsUs);
  WebKitScriptWorld* world = own_world();
  // Undoing one frame's selection tells of it again, in here: the frames
  // are walked from a copy.
  std::vector<engine::GObjectPtr<WebKitFrame>> frames;
  for (const auto& frame : state.frames)
    if (auto* held = static_cast<WebKitFrame*>(g_weak_ref_get(&frame->ref))) frames.push_back(engine::adopt(held));
  bool users = by_user || state.users;
  state.users = false;
  for (const auto& frame : frames) {
    g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame.get(), world);
    g_autoptr(JSCValue) selected = jsc_context_evaluate(context, kSelected, -1);
    g_autofree char* what = selected && jsc_value_is_string(selected) ? jsc_value_to_string(selected) : nullptr;
    if (what && *what && users) {
      state.users = true;
    } else if (what && *what) {
      g_autoptr(JSCValue) undo = jsc_context_evaluate(context, kUndo, -1);
      g_autoptr(JSCValue) done = undo ? jsc_value_function_call(undo, G_TYPE_STRING, what, G_TYPE_NONE) : nullptr;
    }
    jsc_context_clear_exception(context);
  }
}

// Each new window of a frame: the frames that have gone are let go of here.
void on_window_object_cleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  auto& frames = state_of(page).frames;
  bool known = false;
  std::erase_if(frames, [&](const auto& held) {
    g_autoptr(WebKitFrame) alive = static_cast<WebKitFrame*>(g_weak_ref_get(&held->ref));
    known |= alive == frame;
    return !alive;
  });
  if (!known) frames.push_back(std::make_unique<Frame>(frame));
}

void on_page_created(WebKitWebProcessExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_message), nullptr);
  g_signal_connect(webkit_web_page_get_editor(page), "selection-changed", G_CALLBACK(on_selection_changed), nullptr);
}

}  // namespace

void watch_page_selections(WebKitWebProcessExtension* extension, WebKitScriptWorld* (*world)()) {
  own_world = world;
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
