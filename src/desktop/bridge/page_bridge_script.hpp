#pragma once

namespace tessel {

// The name of the script message handler the page posts its calls to.
inline constexpr const char* kBridgeHandlerName = "tessel";

// The page-side half of the command bridge (window.__TESSEL__), as JavaScript source.
const char* page_bridge_script();

}  // namespace tessel
