// Loaded by every web process of the program. A frame whose origin is not the
// top page's gets alert, confirm and prompt of its own, which the frame's
// scripts can neither replace nor delete: each tells the pane the frame's
// origin before the message shows, so that the message is not taken for the
// top page's. A frame whose origin has no name (a sandboxed frame, a data:
// address) shows none: alert does nothing, confirm answers false, prompt null.
// A page's selection that the user did not make is undone as it is made
// (engine/web_process/page_selections.h).
#include <webkit/webkit-web-process-extension.h>

#include <string>
#include <vector>

#include "engine/web_process/frame_messages.h"
#include "engine/web_process/page_selections.h"

namespace {

enum class Kind { Alert, Confirm, Prompt };
constexpr struct {
  Kind kind;
  const char* name;
} kFunctions[] = {{Kind::Alert, "alert"}, {Kind::Confirm, "confirm"}, {Kind::Prompt, "prompt"}};

WebKitWebProcessExtension* extension;

// A world of the program's own in every frame: the page's scripts cannot
// change what its window answers, and its alert, confirm and prompt stay the
// engine's. Made when a page first has a frame inside it, or a selection to
// undo: while the world exists, the engine takes about a millisecond longer
// over each new document.
WebKitScriptWorld* own_world() {
  static WebKitScriptWorld* world = webkit_script_world_new();
  return world;
}

// What one frame's alert, confirm or prompt needs to ask the pane.
struct Asker {
  Kind kind;
  const char* name;
  GWeakRef frame;   // none once the frame has gone
  guint64 page_id;  // the page is looked up on each call: it may have gone too
  std::string origin;
};

void free_asker(gpointer data) {
  auto* asker = static_cast<Asker*>(data);
  g_weak_ref_clear(&asker->frame);
  delete asker;
}

// What the page gets when no message is shown.
JSCValue* refused(JSCContext* context, Kind kind) {
  switch (kind) {
    case Kind::Confirm: return jsc_value_new_boolean(context, FALSE);
    case Kind::Prompt: return jsc_value_new_null(context);
    default: return jsc_value_new_undefined(context);
  }
}

void tell_view(WebKitWebPage* page, const char* name, GVariant* parameters) {
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr, nullptr, nullptr);
}

// The frame's call: the arguments as text, as the engine's own functions take
// them, then the engine's function of the program's world in the same frame,
// between the two messages to the pane.
JSCValue* ask(GPtrArray* arguments, gpointer data) {
  auto* asker = static_cast<Asker*>(data);
  JSCContext* caller = jsc_context_get_current();
  if (asker->origin.empty()) return refused(caller, asker->kind);
  // Turning an argument into text may run the page's scripts, so the frame
  // and its page are looked up only afterwards.
  std::vector<std::string> texts;
  std::vector<bool> given;
  for (guint i = 0; i < arguments->len; ++i) {
    auto* argument = static_cast<JSCValue*>(g_ptr_array_index(arguments, i));
    given.push_back(!jsc_value_is_undefined(argument));
    if (!given.back()) {
      texts.emplace_back();
      continue;
    }
    g_autofree char* text = jsc_value_to_string(argument);
    if (!text) return refused(caller, asker->kind);
    texts.emplace_back(text);
  }
  WebKitWebPage* page = webkit_web_process_extension_get_page(extension, asker->page_id);
  g_autoptr(JSCContext) own = nullptr;
  {
    g_autoptr(WebKitFrame) frame = static_cast<WebKitFrame*>(g_weak_ref_get(&asker->frame));
    if (!frame || !page) return refused(caller, asker->kind);
    own = webkit_frame_get_js_context_for_script_world(frame, own_world());
  }
  g_autoptr(GPtrArray) parameters = g_ptr_array_new_with_free_func(g_object_unref);
  for (size_t i = 0; i < texts.size(); ++i)
    g_ptr_array_add(parameters, given[i] ? jsc_value_new_string(own, texts[i].c_str()) : jsc_value_new_undefined(own));
  g_autoptr(JSCValue) engines = jsc_context_get_value(own, asker->name);

  guint64 token = (guint64(g_random_int()) << 32) | g_random_int();
  tell_view(page, engine::frame_messages::kAsking, g_variant_new("(st)", asker->origin.c_str(), token));
  g_autoptr(JSCValue) answer =
      jsc_value_function_callv(engines, parameters->len, reinterpret_cast<JSCValue**>(parameters->pdata));
  tell_view(page, engine::frame_messages::kAnswered, g_variant_new("(t)", token));

  JSCValue* result = nullptr;
  if (answer && jsc_value_is_boolean(answer) && asker->kind == Kind::Confirm) {
    result = jsc_value_new_boolean(caller, jsc_value_to_boolean(answer));
  } else if (answer && jsc_value_is_string(answer) && asker->kind == Kind::Prompt) {
    g_autofree char* text = jsc_value_to_string(answer);
    result = jsc_value_new_string(caller, text);
  } else {
    result = refused(caller, asker->kind);
  }
  jsc_context_clear_exception(own);
  return result;
}

// The origin of the frame's document as the engine has it, or empty when it
// has no name; and whether the top page's is the same: the frame can read
// the top page's origin only then.
struct FrameOrigin {
  std::string origin;
  bool same_as_top = false;
};

FrameOrigin origin_of(WebKitFrame* frame) {
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, own_world());
  FrameOrigin found;
  g_autoptr(JSCValue) origin = jsc_context_evaluate(context, "self.origin", -1);
  if (jsc_value_is_string(origin)) {
    g_autofree char* text = jsc_value_to_string(origin);
    if (g_strcmp0(text, "null") != 0) found.origin = text;
  }
  g_autoptr(JSCValue) same = jsc_context_evaluate(
      context, "(() => { try { return top.origin === self.origin; } catch { return false; } })()", -1);
  found.same_as_top = jsc_value_to_boolean(same);
  jsc_context_clear_exception(context);
  return found;
}

// Each new window of a frame, before any of its scripts runs: about:blank
// frames that a script makes and reaches into are new windows too.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (webkit_frame_is_main_frame(frame)) return;
  FrameOrigin origin = origin_of(frame);
  if (origin.same_as_top) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  g_autoptr(JSCValue) window = jsc_context_get_global_object(context);
  for (const auto& function : kFunctions) {
    auto* asker = new Asker{function.kind, function.name, {}, webkit_web_page_get_id(page), origin.origin};
    g_weak_ref_init(&asker->frame, frame);
    g_autoptr(JSCValue) value =
        jsc_value_new_function_variadic(context, function.name, G_CALLBACK(ask), asker, free_asker, JSC_TYPE_VALUE);
    // Neither writable nor configurable: the frame's scripts can neither
    // replace these nor delete them to reach the engine's again. A window
    // that a new document of the same origin keeps has them already, and
    // the definition fails.
    jsc_value_object_define_property_data(window, function.name, JSC_VALUE_PROPERTY_ENUMERABLE, value);
  }
  jsc_context_clear_exception(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(WebKitWebProcessExtension* loaded) {
  extension = loaded;
  watch_page_selections(loaded, own_world);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
