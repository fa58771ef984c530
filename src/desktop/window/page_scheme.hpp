#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "config/page_resources.hpp"

namespace tessel {

// The interface is served as app://localhost/…, a secure, CORS-enabled scheme.
inline constexpr const char* kPageScheme = "app";
inline constexpr const char* kPageOrigin = "app://localhost";
inline constexpr const char* kEntryUrl = "app://localhost/";

// The address at which the page posts its command calls: each call is a request body and its
// answer the response body, so large documents travel as bytes instead of script values.
inline constexpr const char* kCallPath = "/.tessel/call";

// Answers one request for kCallPath; it must finish the request, at once or later.
using CallHandler = std::function<void(WebKitURISchemeRequest*)>;

void register_page_scheme(WebKitWebContext* context, const PageResources* resources, CallHandler on_call);

// True for the addresses a frame of the window may show: our own pages, blobs they made,
// and the blank documents that inherit their origin.
bool is_own_page_address(const char* uri);

}  // namespace tessel
