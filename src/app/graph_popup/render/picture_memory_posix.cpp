// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/mman.h>

#include "app/graph_popup/render/picture_memory.hpp"

namespace potential {

namespace {

// A transparent huge page on x86-64 and most other systems.
constexpr std::size_t large_page = std::size_t{2} << 20;

}  // namespace

void PictureMemoryRelease::operator()(std::uint32_t* words) const {
  ::munmap(words, bytes);
}

PictureMemory picture_memory(std::size_t words) {
  if (words == 0 || words > (SIZE_MAX - 2 * large_page) / sizeof(std::uint32_t)) {
    return PictureMemory(nullptr, {0});
  }
  // Whole large pages, so that the ends trimmed below fall on page
  // boundaries, as munmap needs them.
  const std::size_t bytes =
      (words * sizeof(std::uint32_t) + large_page - 1) / large_page * large_page;
  // Mapped a large page more than needed, then trimmed to start on a large
  // page's boundary, so that whole large pages can back it.
  const std::size_t mapped = bytes + large_page;
  void* start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) {
    return PictureMemory(nullptr, {0});
  }
  auto* first = static_cast<unsigned char*>(start);
  const std::size_t before =
      (large_page - reinterpret_cast<std::uintptr_t>(first) % large_page) % large_page;
  if (before > 0) {
    ::munmap(first, before);
  }
  const std::size_t after = mapped - before - bytes;
  if (after > 0) {
    ::munmap(first + before + bytes, after);
  }
#ifdef MADV_HUGEPAGE
  ::madvise(first + before, bytes, MADV_HUGEPAGE);  // a hint: nothing lost where refused
#endif
  return PictureMemory(reinterpret_cast<std::uint32_t*>(first + before), {bytes});
}

}  // namespace potential
