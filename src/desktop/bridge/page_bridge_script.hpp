#pragma once

namespace tessel {

// The page-side half of the command bridge (window.__TESSEL__), as JavaScript source.
const char* page_bridge_script();

}  // namespace tessel
