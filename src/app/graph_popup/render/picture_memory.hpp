// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace potential {

// Memory for a picture drawn once and kept, as a terminal's images are.
// Its first touch, a page fault for every 4 KiB, costs more than drawing
// into it (in a virtual machine several times more): where the system has
// them, the memory is given in large pages, a fault for every 2 MiB. Not
// zeroed.
struct PictureMemoryRelease {
  std::size_t bytes;
  void operator()(std::uint32_t* words) const;
};
using PictureMemory = std::unique_ptr<std::uint32_t[], PictureMemoryRelease>;

// `words` words, or nothing where the memory cannot be had.
PictureMemory picture_memory(std::size_t words);

}  // namespace potential
