// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/graph_popup/render/image_files.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace potential {

namespace {

// Encodes a picture as JPEG in memory: jpeg_file unpacks the pixels to RGB bytes, and the encoder
// hands its output piece by piece to append, which gathers it in the string passed as context.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

std::string jpeg_file(const Picture& picture, int quality) {
  if (picture.width() <= 0 || picture.height() <= 0) {
    return {};
  }
  // Three bytes a pixel with no gap between rows, the layout the encoder expects. The cast comes
  // first so that the product is worked out in size_t and not in int.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width()) * picture.height() * 3);
  const PictureView view = picture.view();
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint32_t* row = view.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      *out++ = red_of(row[x]);
      *out++ = green_of(row[x]);
      *out++ = blue_of(row[x]);
    }
  }
  std::string file;
  // A quality of 0 is raised to 1, because the encoder takes 0 as a request for its default. When
  // it reports failure, the bytes gathered so far are dropped.
  if (stbi_write_jpg_to_func(append, &file, picture.width(), picture.height(), 3, rgb.data(),
                             std::clamp(quality, 1, 100)) == 0) {
    return {};
  }
  return file;
}

}  // namespace potential
