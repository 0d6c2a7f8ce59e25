// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_image.hpp"

#include <gtest/gtest.h>
#include <sixel/sixel.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace potential {
namespace {

// Checks terminal images by undoing their encoding. For kitty, a string of bytes standing in for a
// PNG is sent through kitty_image, cut into chunks by chunks_of, and the joined payloads are
// turned back by from_base64 and compared with the input. For sixel, a small three-colour image is
// decoded by libsixel and compared pixel by pixel, within a tolerance.
std::string from_base64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') {
      // Padding ends the data; the 2 or 4 bits still held belong to no byte and are dropped.
      break;
    }
    // Each digit adds six bits, and a byte is taken once eight are there. For "TW" the group is 19
    // << 6 | 22 = 1238 with 12 bits; 1238 >> 4 gives 77, 'M', and 4 bits wait for the next digit.
    group = group << 6 | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xff);
    }
  }
  return bytes;
}

// The escapes split into their control keys and payloads.
struct KittyChunk {
  std::string keys;
  std::string payload;
};

std::vector<KittyChunk> chunks_of(const std::string& escapes) {
  std::vector<KittyChunk> chunks;
  for (std::size_t at = 0; at < escapes.size();) {
    // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(escapes.compare(at, 3, "\x1b_G"), 0);
    const std::size_t semicolon = escapes.find(';', at);
    const std::size_t end = escapes.find("\x1b\\", at);
    chunks.push_back({escapes.substr(at + 3, semicolon - at - 3),
                      escapes.substr(semicolon + 1, end - semicolon - 1)});
    at = end + 2;
  }
  return chunks;
}

TEST(KittyImage, APngGoesInChunksOfAtMost4096WithTheKeysOnTheFirst) {
  // One byte needs padding, 3072 bytes make exactly 4096 digits and so fill one chunk, and 10000
  // make 13336, which need at least four.
  for (const std::size_t size : {std::size_t{1}, std::size_t{3072}, std::size_t{10000}}) {
    std::string png(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      png[i] = static_cast<char>(i * 7 + 3);
    }
    const std::vector<KittyChunk> chunks = chunks_of(kitty_image(png));
    ASSERT_FALSE(chunks.empty());
    std::string payload;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      const bool first = k == 0;
      const bool last = k + 1 == chunks.size();
      // A lone chunk is both first and last, so it carries the full keys and m=0.
      EXPECT_EQ(chunks[k].keys, std::string(first ? "a=T,f=100,q=2," : "") + (last ? "m=0" : "m=1"))
          << size << " bytes, chunk " << k;
      EXPECT_LE(chunks[k].payload.size(), 4096u);
      // Whole groups of four digits, so no chunk ends in the middle of one.
      EXPECT_EQ(chunks[k].payload.size() % 4, 0u);
      payload += chunks[k].payload;
    }
    EXPECT_EQ(from_base64(payload), png) << size << " bytes";
  }
}

// A sixel image decoded again: the same size, and each pixel's colour.
TEST(SixelImage, DecodesToTheSamePixels) {
  const unsigned char colours[3][3] = {{255, 255, 255}, {31, 119, 180}, {214, 39, 40}};
  PlotPixels image{7, 13, {}};  // not whole sixel bands, not a round width
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Neighbours across and down always differ in colour, so a shift by one pixel either way is
      // noticed.
      const unsigned char* colour = colours[(x + 2 * y) % 3];
      image.rgb.insert(image.rgb.end(), colour, colour + 3);
    }
  }
  std::string sixel = sixel_image(image);
  ASSERT_EQ(sixel.compare(0, 2, "\x1bP"), 0);
  ASSERT_EQ(sixel.compare(sixel.size() - 2, 2, "\x1b\\"), 0);

  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;
  int ncolors = 0;
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                               static_cast<int>(sixel.size()), &pixels, &width,
                                               &height, &palette, &ncolors, nullptr)));
  EXPECT_EQ(width, image.width);
  EXPECT_EQ(height, image.height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* expected = colours[(x + 2 * y) % 3];
      // The decoder gives one palette index per pixel, and each palette entry is three bytes.
      const unsigned char* got = palette + 3 * pixels[y * width + x];
      for (int channel = 0; channel < 3; ++channel) {
        // Sixel colours are percentages: a step of 2.55.
        ASSERT_NEAR(got[channel], expected[channel], 3) << x << ", " << y;
      }
    }
  }
  // Given no allocator, libsixel takes these buffers from malloc, and the caller frees them.
  std::free(pixels);
  std::free(palette);
}

}  // namespace
}  // namespace potential
