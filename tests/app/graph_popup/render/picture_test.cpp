// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/picture.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

// Checks which sizes a picture accepts, with a zero, negative or oversized side giving an empty
// optional, and how a new picture's pixels are laid out.
TEST(Picture, IsMadeOnlyForASizeItCanHold) {
  struct Case {
    int width;
    int height;
    bool made;
  };
  const Case cases[] = {
      {1, 1, true},
      {3, 2, true},
      {0, 5, false},
      {5, 0, false},
      {-1, 4, false},
      {largest_picture_side + 1, 1, false},
      {1, largest_picture_side + 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Picture::make(c.width, c.height).has_value(), c.made) << c.width << " × " << c.height;
  }
}

TEST(Picture, StartsWithEveryPixelZeroInRowsOfItsWidth) {
  const std::optional<Picture> picture = Picture::make(7, 3);
  // Ends the test on an empty optional, which the next lines would dereference.
  ASSERT_TRUE(picture);
  const PictureView view = picture->view();
  EXPECT_EQ(view.stride, 7);
  EXPECT_EQ(picture->bytes(), 7u * 3 * 4);
  // Row 2 starts two strides of 7 in, at pixel 14.
  EXPECT_EQ(view.row(2), view.pixels + 14);
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(view.pixels[i], 0u);
  }
  // The top byte, 0xFF, must not leak into red, the byte below it.
  EXPECT_EQ(red_of(0xFF102030u), 0x10);
  EXPECT_EQ(green_of(0xFF102030u), 0x20);
  EXPECT_EQ(blue_of(0xFF102030u), 0x30);
}

}  // namespace
}  // namespace potential
