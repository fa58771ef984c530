#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/platform.hpp"

namespace tessel::platform {

void reserve_large_text(std::string& text, std::size_t size) {
  if (text.capacity() >= size) return;
  text.reserve(size);
  constexpr std::size_t kLarge = std::size_t{4} << 20;
  if (text.capacity() < kLarge) return;
  // Only whole pages of the new room are advised; the advice is a wish and may be refused.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(text.data()) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity()) / page * page;
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace tessel::platform
