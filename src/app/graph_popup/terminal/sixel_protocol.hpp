// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/image_protocol.hpp"

namespace potential {

// The most colours a sixel image is given, fewer where the terminal has
// fewer colour registers.
inline constexpr int max_sixel_colours = 256;

// An image as sixel graphics: a DCS string, 7-bit, with at most
// `colours` colours (2 … max_sixel_colours): every colour exactly where
// there are no more, else the most frequent ones that stand apart, and
// the other shades as the nearest of those; no dithering. Each band of six
// rows names only the colours it holds, and repeats are run-length coded.
// Pixels outside the image's last band are left as the terminal had them.
std::string sixel_image(const PlotPixels& image, int colours = max_sixel_colours);
// The same from a picture's words, as the renderer drew them: the same
// bytes as for its RGB pixels, without making those.
std::string sixel_image(PictureView picture, int colours = max_sixel_colours);

// The memory a sixel image is made in, kept for the next one: an image no
// larger than the one before then takes no new memory, whose first touch
// costs more than the work done in it. For one image at a time.
class SixelMemory {
 public:
  SixelMemory();
  ~SixelMemory();
  SixelMemory(const SixelMemory&) = delete;
  SixelMemory& operator=(const SixelMemory&) = delete;

 private:
  friend class SixelImageParts;
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

// A sixel image made a part at a time, for a terminal that can take in
// each part while the next is made: first the start and the palette, then
// a few bands at a time, the last part closing the image. The parts
// together are sixel_image's bytes. Made in memory of its own, or in the
// memory given, which must outlive it.
class SixelImageParts {
 public:
  explicit SixelImageParts(const PlotPixels& image, int colours = max_sixel_colours);
  explicit SixelImageParts(PictureView picture, int colours = max_sixel_colours);
  SixelImageParts(PictureView picture, int colours, SixelMemory& memory);
  ~SixelImageParts();
  SixelImageParts(const SixelImageParts&) = delete;
  SixelImageParts& operator=(const SixelImageParts&) = delete;

  // The next part, valid until the next call; empty once the image is
  // whole, and at once for an image with no pixels.
  std::string_view next();

 private:
  struct Encoding;
  template <typename Pixels>
  void begin(const Pixels& pixels, int colours, SixelMemory& memory);

  std::unique_ptr<SixelMemory> own_memory_;
  std::unique_ptr<Encoding> encoding_;
};

// What closes a sixel image cut off in the middle (ST).
inline constexpr std::string_view sixel_closing = "\x1b\\";

// Sixel graphics, offered where the device attributes name them (4); the
// colour registers and the largest image from XTSMGRAPHICS, asked again
// after a resize (xterm's limit follows its window); images in bands of six
// rows, written as they are made; the cursor left on the image's last row
// or below it.
const ImageProtocol& sixel_protocol();

}  // namespace potential
