#pragma once

#include <webkit2/webkit2.h>

#include "config/page_resources.hpp"

namespace tessel {

// The interface is served as app://localhost/…, a secure, CORS-enabled scheme.
inline constexpr const char* kPageScheme = "app";
inline constexpr const char* kPageOrigin = "app://localhost";
inline constexpr const char* kEntryUrl = "app://localhost/";

void register_page_scheme(WebKitWebContext* context, const PageResources* resources);

// True for the addresses a frame of the window may show: our own pages, blobs they made,
// and the blank documents that inherit their origin.
bool is_own_page_address(const char* uri);

}  // namespace tessel
