// The web-process half of the page channel: loaded by the web view from the folder the window
// names, with the page origin and the protocol as its initialization data.

#include <cstdint>
#include <cstring>
#include <string>

#include <sys/mman.h>

#include <JavaScriptCore/JSBase.h>
#include <webkit2/webkit-web-extension.h>

#include "desktop/page_channel/page_channel.hpp"
#include "desktop/page_channel/text_file.hpp"

namespace {

using namespace tessel::page_channel;

std::string g_page_prefix;  // "<origin>/": the only pages given the channel

struct ChannelOwner {
  WebKitWebExtension* extension;
  guint64 page_id;
};

struct PendingCall {
  JSCValue* done;
};

bool is_own_page(const char* uri) {
  return uri && !g_page_prefix.empty() && g_str_has_prefix(uri, g_page_prefix.c_str());
}

void finish_with(PendingCall* pending, bool ok, JSCValue* text) {
  JSCValue* result =
      jsc_value_function_call(pending->done, G_TYPE_BOOLEAN, ok ? TRUE : FALSE, JSC_TYPE_VALUE, text, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(pending->done);
  delete pending;
}

void finish(PendingCall* pending, bool ok, const char* text) {
  JSCContext* context = jsc_value_get_context(pending->done);
  JSCValue* value = jsc_value_new_string(context, text);
  finish_with(pending, ok, value);
  g_object_unref(value);
}

// Whether every byte is ASCII, a machine word at a time.
bool all_ascii(const char* data, std::size_t size) {
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    high |= word;
  }
  for (; i < size; ++i) high |= static_cast<unsigned char>(data[i]);
  return (high & 0x8080808080808080ull) == 0;
}

// The answer for the page as a text, null when it cannot be read. The window writes its
// answers in ASCII into a memory file sealed against any change (answer_file.hpp): such a file
// is read where it lies, and the engine takes an ASCII text at one byte per character. Anything
// else is refused.
JSCValue* answer_text(JSCContext* context, WebKitUserMessage* reply) {
  const int fd =
      message_text_descriptor(webkit_user_message_get_parameters(reply), webkit_user_message_get_fd_list(reply));
  if (fd < 0) return nullptr;
  std::size_t size = 0;
  JSCValue* value = nullptr;
  if (plain_file_size(fd, kMaxAnswerBytes, size) && text_file_sealed(fd)) {
    if (size == 0) {
      value = jsc_value_new_string(context, "");
    } else if (void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0); mapped != MAP_FAILED) {
      const auto* data = static_cast<const char*>(mapped);
      if (all_ascii(data, size)) {
        GBytes* bytes = g_bytes_new_static(data, size);
        value = jsc_value_new_string_from_bytes(context, bytes);
        g_bytes_unref(bytes);
      }
      munmap(mapped, size);
    }
  }
  close(fd);
  return value;
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingCall*>(data);
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (!reply) {
    std::string text = std::string("the window did not answer the call: ") + (error ? error->message : "no reply");
    if (error) g_error_free(error);
    finish(pending, false, text.c_str());
    return;
  }
  if (JSCValue* answer = answer_text(jsc_value_get_context(pending->done), reply)) {
    finish_with(pending, true, answer);
    g_object_unref(answer);
  } else {
    finish(pending, false, "the window's answer could not be read");
  }
  g_object_unref(reply);
}

// Appends one part of a call to the file: a text as UTF-8, a Uint8Array's bytes as they are.
bool append_part(int fd, JSCValue* part) {
  if (jsc_value_is_string(part)) {
    char* text = jsc_value_to_string(part);
    const bool wrote = text && append_text(fd, text);
    g_free(text);
    return wrote;
  }
  if (jsc_value_is_typed_array(part) && jsc_value_typed_array_get_type(part) == JSC_TYPED_ARRAY_UINT8) {
    gsize length = 0;
    const auto* bytes = static_cast<const char*>(jsc_value_typed_array_get_data(part, &length));
    return length == 0 || (bytes && append_text(fd, std::string_view(bytes, length)));
  }
  return false;
}

// The call's text, whole or in parts, into a new memory file; -1 when it is neither or could
// not be written.
int call_file(JSCValue* call) {
  const int fd = new_text_file();
  if (fd < 0) return -1;
  bool wrote = false;
  if (jsc_value_is_array(call)) {
    JSCValue* length_value = jsc_value_object_get_property(call, "length");
    const gint32 length = jsc_value_to_int32(length_value);
    g_object_unref(length_value);
    wrote = length >= 0;
    for (gint32 i = 0; wrote && i < length; ++i) {
      JSCValue* part = jsc_value_object_get_property_at_index(call, static_cast<guint>(i));
      wrote = part && append_part(fd, part);
      if (part) g_object_unref(part);
    }
  } else if (jsc_value_is_string(call)) {
    wrote = append_part(fd, call);
  }
  if (!wrote) {
    close(fd);
    return -1;
  }
  return fd;
}

// channel(call, done): the call leaves only from our own page, still showing.
void on_page_call(JSCValue* call, JSCValue* done, gpointer data) {
  const auto* owner = static_cast<const ChannelOwner*>(data);
  if (!done || !jsc_value_is_function(done)) return;
  auto* pending = new PendingCall{JSC_VALUE(g_object_ref(done))};
  WebKitWebPage* page = webkit_web_extension_get_page(owner->extension, owner->page_id);
  if (!page || !is_own_page(webkit_web_page_get_uri(page))) {
    finish(pending, false, "the command bridge only serves the application's own pages");
    return;
  }
  const int fd = call ? call_file(call) : -1;
  if (fd < 0) {
    finish(pending, false, "the call could not be handed to the window");
    return;
  }
  GVariant* parameters = nullptr;
  GUnixFDList* fds = nullptr;
  file_message_parts(fd, &parameters, &fds);
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kCallMessage, parameters, fds);
  g_variant_unref(parameters);
  g_object_unref(fds);
  webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, pending);
}

// channel.dropped(): the page has let go of a large answer, whose bytes and text are each the
// size of the document. The engine hears that this much has just been abandoned and collects
// soon, before the page's next allocations grow its heap around the garbage.
void on_answer_dropped(gpointer data) {
  const auto* owner = static_cast<const ChannelOwner*>(data);
  WebKitWebPage* page = webkit_web_extension_get_page(owner->extension, owner->page_id);
  if (!page) return;
  // The page's own context; the engine's C interface wants it in this form.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(page));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (context) JSGarbageCollect(context);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
  // Never a frame inside the page, never a page from anywhere else.
  if (!webkit_frame_is_main_frame(frame) || !is_own_page(webkit_frame_get_uri(frame))) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  const ChannelOwner owner{static_cast<WebKitWebExtension*>(data), webkit_web_page_get_id(page)};
  const auto release = [](gpointer p) { delete static_cast<ChannelOwner*>(p); };
  JSCValue* function = jsc_value_new_function(context, kPageFunction, G_CALLBACK(on_page_call), new ChannelOwner(owner),
                                              release, G_TYPE_NONE, 2, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue* dropped = jsc_value_new_function(context, "dropped", G_CALLBACK(on_answer_dropped), new ChannelOwner(owner),
                                             release, G_TYPE_NONE, 0);
  jsc_value_object_define_property_data(function, "dropped", JSC_VALUE_PROPERTY_CONFIGURABLE, dropped);
  g_object_unref(dropped);
  JSCValue* window = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(window, kPageFunction, JSC_VALUE_PROPERTY_CONFIGURABLE, function);
  g_object_unref(window);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
  // ("origin", protocol): a module of another protocol stays silent, and the page then
  // reports its channel missing.
  const char* origin = nullptr;
  gint32 protocol = 0;
  auto* data = const_cast<GVariant*>(user_data);
  if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE("(si)"))) return;
  g_variant_get(data, "(&si)", &origin, &protocol);
  if (protocol != kProtocol || !origin || !*origin) return;
  g_page_prefix = std::string(origin) + "/";
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   extension);
}
