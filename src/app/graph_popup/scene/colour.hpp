// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace potential {

// A colour as the drawing's primitives carry it: red, green, blue and how
// opaque, 0 to 255 each, not premultiplied.
struct Rgba {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  std::uint8_t a = 255;

  bool operator==(const Rgba&) const = default;
};

// The colour made darker, as a percentage: 115 divides each part by 1.15.
constexpr Rgba darker(Rgba colour, int percent) {
  const auto part = [percent](std::uint8_t value) {
    return static_cast<std::uint8_t>((value * 100 + percent / 2) / percent);
  };
  return {part(colour.r), part(colour.g), part(colour.b), colour.a};
}

}  // namespace potential
