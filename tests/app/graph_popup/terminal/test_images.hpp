// SPDX-License-Identifier: GPL-3.0-or-later
// Small images for the encoders' tests, and base64 read back (also for
// the window's test that the terminal's image is the window's pixels).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app/graph_popup/render/plot_pixels.hpp"

namespace potential {

inline std::string from_base64(std::string_view text) {
  static constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') {
      break;
    }
    group = group << 6 | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xff);
    }
  }
  return bytes;
}

using Rgb = std::array<unsigned char, 3>;

inline PlotPixels image_of(int width, int height, const std::function<Rgb(int, int)>& colour) {
  PlotPixels image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb rgb = colour(x, y);
      image.rgb.insert(image.rgb.end(), rgb.begin(), rgb.end());
    }
  }
  return image;
}

}  // namespace potential
