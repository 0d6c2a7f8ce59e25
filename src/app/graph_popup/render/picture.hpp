// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace potential {

// Pixels in memory, rows top first, each a 32-bit word 0xAARRGGBB in the
// machine's byte order: blue, green, red, alpha in memory on a
// little-endian machine, as Qt's Format_RGB32 and a 32-bit Windows DIB hold
// them. A plot is opaque: alpha is 255 throughout.
struct PictureView {
  std::uint32_t* pixels;
  int width;
  int height;
  std::ptrdiff_t stride;  // words from one row to the next

  std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The longest side a picture may have: far beyond any screen or saved
// image, and well within what the rasteriser's fixed-point coordinates
// (24.8 bits) and a row's byte count (an int) can address.
inline constexpr int largest_picture_side = 1 << 16;

// A picture that owns its pixels.
class Picture {
 public:
  // Nothing where the memory cannot be had (or the size is not positive,
  // or a side is longer than largest_picture_side).
  static std::optional<Picture> make(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  PictureView view() const { return {pixels_.get(), width_, height_, width_}; }
  std::size_t bytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }

 private:
  Picture(int width, int height, std::unique_ptr<std::uint32_t[]> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  int width_;
  int height_;
  std::unique_ptr<std::uint32_t[]> pixels_;
};

// The parts of a pixel word.
inline std::uint8_t red_of(std::uint32_t pixel) {
  return static_cast<std::uint8_t>(pixel >> 16);
}
inline std::uint8_t green_of(std::uint32_t pixel) {
  return static_cast<std::uint8_t>(pixel >> 8);
}
inline std::uint8_t blue_of(std::uint32_t pixel) {
  return static_cast<std::uint8_t>(pixel);
}

}  // namespace potential
