// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/kitty_protocol.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_images.hpp"

namespace potential {
namespace {

// Splits the output of kitty_image back into its escapes, then checks the control keys and the
// picture separately. The keys of each chunk are kept in order while the payloads are joined,
// because the base64 and the zlib stream run on across chunks and are decoded only once whole.
const Rgb white{255, 255, 255};

// Kitty's escapes: the keys on the first chunk, chunks of at most 4096, and
// the payload decompresses to the image's own pixels, exactly.
TEST(KittyImage, RawPixelsCompressedInChunksWithThePlacementKeys) {
  std::mt19937 random(3);
  for (const auto& [width, height] : {std::pair{1, 1}, {40, 30}, {640, 480}}) {
    // Noise where it is large, so that the payload needs many chunks.
    const PlotPixels image = image_of(width, height, [&](int x, int y) {
      // The pixel at 0, 0 is a noisy one, so the 1 x 1 image is not white.
      return (x + y) % 5 == 0 ? Rgb{static_cast<unsigned char>(random()), 9, 200} : white;
    });
    const std::string escapes = kitty_image(image, {80, 23});
    std::string payload;
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < escapes.size();) {
      ASSERT_EQ(escapes.compare(at, 3, "\x1b_G"), 0);
      const std::size_t semicolon = escapes.find(';', at);
      const std::size_t end = escapes.find("\x1b\\", at);
      keys.push_back(escapes.substr(at + 3, semicolon - at - 3));
      const std::string chunk = escapes.substr(semicolon + 1, end - semicolon - 1);
      EXPECT_LE(chunk.size(), 4096u);
      payload += chunk;
      at = end + 2;
    }
    const std::string size_keys = "s=" + std::to_string(width) + ",v=" + std::to_string(height);
    // The last key, m, is cut off here because its value depends on the number of chunks; the loop
    // below checks it.
    EXPECT_EQ(keys.front().substr(0, keys.front().rfind(',')),
              "a=T,f=24,o=z," + size_keys + ",c=80,r=23,C=1,q=2");
    for (std::size_t k = 0; k < keys.size(); ++k) {
      EXPECT_TRUE(keys[k].ends_with(k + 1 == keys.size() ? "m=0" : "m=1")) << keys[k];
      if (k > 0) {
        EXPECT_EQ(keys[k].size(), 3u) << "only m on later chunks";
      }
    }
    const std::string compressed = from_base64(payload);
    // One byte to spare: a payload one byte too long still decompresses and then fails the
    // comparison, and a longer one fails with Z_BUF_ERROR.
    std::vector<unsigned char> pixels(image.rgb.size() + 1);
    uLongf size = pixels.size();
    ASSERT_EQ(uncompress(pixels.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                         compressed.size()),
              Z_OK);
    // uncompress has set size to the length it wrote.
    pixels.resize(size);
    EXPECT_EQ(pixels, image.rgb) << width << " x " << height;
  }
}

}  // namespace
}  // namespace potential
