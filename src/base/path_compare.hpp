#pragma once

#include <filesystem>

namespace tessel {

// Two paths name the same file when their components agree: repeated and trailing
// separators and "." components (other than a leading one) do not count; names compare
// exactly, case included. Nothing is resolved on disk.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tessel
