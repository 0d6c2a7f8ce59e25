// SPDX-License-Identifier: GPL-3.0-or-later
#include <new>

#include "app/graph_popup/render/picture_memory.hpp"

namespace potential {

// Large pages need a privilege ordinary users lack: the heap's memory.
void PictureMemoryRelease::operator()(std::uint32_t* words) const {
  delete[] words;
}

PictureMemory picture_memory(std::size_t words) {
  return PictureMemory(words == 0 ? nullptr : new (std::nothrow) std::uint32_t[words],
                       {words * sizeof(std::uint32_t)});
}

}  // namespace potential
