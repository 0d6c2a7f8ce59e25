// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/iterm_protocol.hpp"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_images.hpp"

namespace potential {
namespace {

// The OSC's keys say the file's true size and the cells to fill, and its
// payload is a PNG of the picture's own pixels, exactly.
TEST(ItermImage, APngOfThePicturesPixelsOverTheCellsGiven) {
  for (const auto& [width, height] : {std::pair{1, 1}, {37, 20}, {640, 390}}) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < words.size(); ++i) {
      // The low 24 bits of an odd multiple of i differ for every i below 2^24, so no two pixels
      // share a colour and a swapped or shifted pixel shows. For i = 1 the word is 0xff3779b1.
      words[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xffffffu);
    }
    const PictureView picture{words.data(), width, height, width};
    const std::string image = iterm_image(picture, {80, 23});

    const std::string start = "\x1b]1337;File=inline=1;size=";
    ASSERT_TRUE(image.starts_with(start));
    ASSERT_TRUE(image.ends_with("\a")) << "BEL ends the OSC";
    // Neither the keys nor base64 holds a colon, so the first one parts them.
    const std::size_t colon = image.find(':');
    const std::string keys = image.substr(start.size(), colon - start.size());
    // The 2 leaves out the colon itself and the closing BEL.
    const std::string png = from_base64(image.substr(colon + 1, image.size() - colon - 2));
    // The size key counts the PNG's bytes after decoding, not the longer base64 text.
    EXPECT_EQ(keys, std::to_string(png.size()) + ";width=80;height=23;preserveAspectRatio=0");

    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                              static_cast<int>(png.size()), &w, &h, &channels, 3);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    // Wrong pixels are counted, so a broken image gives one failure instead of up to 249600.
    int wrong = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      wrong += decoded[3 * i] != red_of(words[i]) || decoded[3 * i + 1] != green_of(words[i]) ||
               decoded[3 * i + 2] != blue_of(words[i]);
    }
    stbi_image_free(decoded);
    EXPECT_EQ(wrong, 0) << width << " x " << height;
  }
}

TEST(ItermImage, NothingForAnEmptyPictureOrNoCells) {
  // A real pixel, so that in the second call only the zero columns can make the result empty.
  std::uint32_t word = 0xffffffff;
  EXPECT_EQ(iterm_image({nullptr, 0, 0, 0}, {80, 23}), "");
  EXPECT_EQ(iterm_image({&word, 1, 1, 1}, {0, 23}), "");
}

}  // namespace
}  // namespace potential
