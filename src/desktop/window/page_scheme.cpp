/*
 * Answers the web view's requests for the app scheme from the program's own resources, and tells
 * which addresses belong to it. serve finishes a request exactly once on every path, with an error
 * or with a response built over the resource's bytes.
 */
#include "desktop/window/page_scheme.hpp"

#include <cstring>
#include <string_view>

namespace tessel {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& resources = *static_cast<const PageResources*>(data);
  // Only the one host: anything else is not ours to answer.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  // The host and path belong to the parsed address, so the path is copied and the host compared
  // before it is released. An address that does not parse has no host and is refused below.
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  std::string path = uri ? g_uri_get_path(uri) : "";
  bool ours = host && std::strcmp(host, "localhost") == 0;
  if (uri) g_uri_unref(uri);

  if (!ours) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto served = serve_resource(resources, path);
  if (!served) {
    // The message is passed as an argument, so a percent sign in it is not read as a format.
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", served.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The stream may be read after this function returns, so the bytes move to the heap and are
  // deleted with the last reference to the body. Only the bytes are moved out; the content type is
  // still used below.
  auto* bytes = new std::vector<std::uint8_t>(std::move(served.value().bytes));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, served.value().content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", served.value().content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const PageResources* resources) {
  // The resources are passed as a plain pointer with no release function, so they must outlive the
  // context. The const_cast only suits the C signature; serve reads them as const.
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve, const_cast<PageResources*>(resources), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}

bool is_own_page_address(const char* uri) {
  if (!uri) return false;
  std::string_view u(uri);
  // The slash is part of the prefix, so a host that merely begins with "localhost" does not match;
  // the bare origin without a slash is therefore compared separately.
  const std::string own = std::string(kPageOrigin) + "/";
  return u.starts_with(own) || u == kPageOrigin || u.starts_with("blob:" + own) || u == "about:blank" ||
         u == "about:srcdoc";
}

}  // namespace tessel
