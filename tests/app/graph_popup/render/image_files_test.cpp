// SPDX-License-Identifier: GPL-3.0-or-later
// PNG and JPEG files, read back by another decoder: PNG to the same
// pixels, laid out as the format has it (signature, chunks and their
// checksums); JPEG close to them.
#include "app/graph_popup/render/image_files.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/graph_popup/render/pixel_renderer.hpp"
#include "render_fixture.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace potential {
namespace {

using namespace render_test;

// The picture's red, green and blue bytes, row by row.
std::vector<std::uint8_t> rgb_of(const Picture& picture) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint32_t p = pixel(picture, x, y);
      rgb.insert(rgb.end(), {red_of(p), green_of(p), blue_of(p)});
    }
  }
  return rgb;
}

// What the decoder made of a file. The channels are those the file itself declares, while rgb
// holds three bytes a pixel whatever that number is.
struct Decoded {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint8_t> rgb;
};

Decoded decoded(const std::string& file) {
  Decoded image;
  // The final 3 asks for red, green and blue in the result. It does not change the reported
  // channel count, so a test can still see whether the file carried alpha.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                          static_cast<int>(file.size()), &image.width,
                                          &image.height, &image.channels, 3);
  // On failure the decoder returns null and rgb stays empty, which the callers notice by comparing
  // sizes or bytes.
  if (pixels != nullptr) {
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
    stbi_image_free(pixels);
  }
  return image;
}

// The seed fixes the picture: the standard defines this generator's output exactly, so a failure
// repeats on any platform. The top byte is kept at 0xFF so that only the colours vary.
Picture noise(int width, int height, unsigned seed) {
  Picture picture = filled(width, height);
  std::mt19937 generator(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.view().row(y)[x] = 0xFF000000u | (generator() & 0xFFFFFFu);
    }
  }
  return picture;
}

// PNG stores its numbers with the highest byte first. Going through unsigned char keeps bytes of
// 0x80 and up from being sign-extended into the higher bits.
std::uint32_t u32_at(const std::string& file, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(file[i])};
  };
  return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
}

TEST(PngFile, ReadsBackToTheSamePixels) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  struct Case {
    const char* name;
    Picture picture;
  };
  // The small pictures reach the edges of row filtering: a single column has no pixel to the left,
  // a single row has none above, and one pixel has neither.
  Case cases[] = {
      {"the profile's plot", std::move(*draw_scene(profile_scene(samples, 704, 408)))},
      {"one pixel", filled(1, 1, Rgba{1, 2, 3})},
      {"noise, where no filter helps", noise(37, 23, 1)},
      {"a column", noise(1, 50, 2)},
      {"a row", noise(50, 1, 3)},
  };
  for (const Case& c : cases) {
    const std::string file = png_file(c.picture);
    const Decoded image = decoded(file);
    EXPECT_EQ(image.width, c.picture.width()) << c.name;
    EXPECT_EQ(image.height, c.picture.height()) << c.name;
    EXPECT_EQ(image.channels, 3) << c.name;
    // Comparing inside EXPECT_TRUE keeps the pixel bytes out of the failure message, which then
    // gives just the case's name.
    EXPECT_TRUE(image.rgb == rgb_of(c.picture)) << c.name;
  }
}

TEST(PngFile, IsASignatureAndChunksWithTheirChecksums) {
  const std::string file = png_file(noise(5, 4, 4));
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::vector<std::string> types;
  std::size_t at = 8;
  // A chunk is a length, a type, its data and a checksum, so 12 bytes besides the data. IHDR at 8
  // with 13 bytes of data puts the next chunk at 8 + 12 + 13 = 33.
  while (at + 12 <= file.size()) {
    const std::uint32_t length = u32_at(file, at);
    // The length comes from the file itself, so it is checked before the checksum below reads that
    // many bytes.
    ASSERT_LE(at + 12 + length, file.size());
    types.push_back(file.substr(at + 4, 4));
    const auto* typed = reinterpret_cast<const Bytef*>(file.data() + at + 4);
    // The checksum covers the type and the data but not the length, hence 4 + length bytes
    // starting at the type. It is stored right after the data.
    EXPECT_EQ(u32_at(file, at + 8 + length), crc32(crc32(0, nullptr, 0), typed, 4 + length))
        << types.back();
    if (types.back() == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(u32_at(file, at + 8), 5u);
      EXPECT_EQ(u32_at(file, at + 12), 4u);
      // Eight bits a sample, colour type 2 (red, green and blue), then zero for compression,
      // filter method and interlacing. The explicit 5 is needed because the literal contains zero
      // bytes.
      EXPECT_EQ(file.substr(at + 16, 5), std::string("\x08\x02\x00\x00\x00", 5));
    }
    at += 12 + length;
  }
  // The loop also stops when fewer than 12 bytes are left, so this is what shows that nothing
  // trails the last chunk.
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

// The rows' filters pay: a plot of flat colours and thin lines comes to
// less than its rows compress to unfiltered.
TEST(PngFile, FiltersRowsToCompressAPlotSmall) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  const Picture picture = std::move(*draw_scene(profile_scene(samples, 1200, 780)));
  std::vector<std::uint8_t> raw;
  const std::vector<std::uint8_t> rgb = rgb_of(picture);
  for (int y = 0; y < picture.height(); ++y) {
    // Each row in PNG data begins with a byte naming its filter, and 0 means none. The 3600 below
    // is 1200 pixels of three bytes, so it must change along with the scene's width.
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + y * 3600, rgb.begin() + (y + 1) * 3600);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<Bytef> packed(size);
  // Before the call size is the room in the buffer, after it the compressed length, which the
  // comparison below relies on.
  ASSERT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
  // The whole file, chunks and checksums included, has to be at least 5% smaller than the
  // unfiltered rows alone.
  EXPECT_LT(png_file(picture).size(), size * 19 / 20);
}

TEST(JpegFile, ReadsBackCloseToThePixels) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  const Picture picture = std::move(*draw_scene(profile_scene(samples, 704, 408)));
  const std::vector<std::uint8_t> rgb = rgb_of(picture);
  std::size_t last_size = 0;
  // The qualities must stay in rising order, since each file is expected to be larger than the one
  // before.
  for (const int quality : {50, jpeg_quality, 100}) {
    const std::string file = jpeg_file(picture, quality);
    ASSERT_EQ(file.substr(0, 3), "\xFF\xD8\xFF") << quality;
    const Decoded image = decoded(file);
    // The size has to match before the loop below, which indexes the decoded bytes by the length
    // of the original.
    ASSERT_EQ(image.width, 704);
    ASSERT_EQ(image.height, 408);
    double error = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      error += std::abs(int{image.rgb[i]} - int{rgb[i]});
    }
    // Mostly white, so the mean error is small even at low quality.
    EXPECT_LT(error / static_cast<double>(rgb.size()), quality >= jpeg_quality ? 0.8 : 3)
        << quality;
    EXPECT_GT(file.size(), last_size) << quality;
    last_size = file.size();
  }
  // A flat colour comes back as itself, within rounding.
  const Decoded flat = decoded(jpeg_file(filled(16, 16, Rgba{31, 119, 180})));
  // Without this an empty result from a failed decode would pass, as the loop would compare
  // nothing.
  ASSERT_EQ(flat.rgb.size(), 16u * 16 * 3);
  for (std::size_t i = 0; i < flat.rgb.size(); i += 3) {
    EXPECT_NEAR(flat.rgb[i], 31, 2);
    EXPECT_NEAR(flat.rgb[i + 1], 119, 2);
    EXPECT_NEAR(flat.rgb[i + 2], 180, 2);
  }
}

}  // namespace
}  // namespace potential
