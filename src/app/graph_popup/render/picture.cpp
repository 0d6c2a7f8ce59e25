// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/picture.hpp"

#include <new>

namespace potential {

std::optional<Picture> Picture::make(int width, int height) {
  if (width <= 0 || height <= 0 || width > largest_picture_side || height > largest_picture_side) {
    return std::nullopt;
  }
  const std::size_t words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Zeroed, so that no pixel is ever left as the allocator found it.
  std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[words]());
  if (!pixels) {
    return std::nullopt;
  }
  return Picture(width, height, std::move(pixels));
}

}  // namespace potential
