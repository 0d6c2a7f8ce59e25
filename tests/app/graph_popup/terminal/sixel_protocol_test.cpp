// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/sixel_protocol.hpp"

#include <gtest/gtest.h>
#include <sixel/sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_images.hpp"

namespace potential {
namespace {

Rgb pixel(const PlotPixels& image, int x, int y) {
  const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

// The same image as a picture's words, inside a wider buffer whose other
// words are of another colour, each word's alpha different: the encoder
// must read the view's pixels alone, and their colours alone.
struct WordPicture {
  std::vector<std::uint32_t> words;
  PictureView view;
};

WordPicture words_of(const PlotPixels& image) {
  constexpr int margin = 3;
  const std::ptrdiff_t stride = image.width + margin;
  WordPicture picture{
      std::vector<std::uint32_t>(static_cast<std::size_t>(stride) * image.height, 0x12345678u), {}};
  picture.view = {picture.words.data(), image.width, image.height, stride};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
      const std::uint32_t alpha = (x * 37u + y) & 0xff;
      picture.view.row(y)[x] = alpha << 24 | std::uint32_t{image.rgb[at]} << 16 |
                               std::uint32_t{image.rgb[at + 1]} << 8 | image.rgb[at + 2];
    }
  }
  return picture;
}

// The sixel image decoded by libsixel, as RGB pixels.
PlotPixels decoded_sixel(std::string sixel) {
  unsigned char* indices = nullptr;
  unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;
  int colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                              static_cast<int>(sixel.size()), &indices, &width,
                                              &height, &palette, &colours, nullptr);
  PlotPixels image{0, 0, {}};
  if (SIXEL_SUCCEEDED(status)) {
    image = image_of(width, height, [&](int x, int y) {
      const unsigned char* rgb = palette + 3 * indices[y * width + x];
      return Rgb{rgb[0], rgb[1], rgb[2]};
    });
  }
  std::free(indices);
  std::free(palette);
  return image;
}

// The colours a sixel image defines (#n;2;r;g;b).
int defined_colours(const std::string& sixel) {
  int count = 0;
  for (std::size_t at = sixel.find(";2;"); at != std::string::npos;
       at = sixel.find(";2;", at + 1)) {
    ++count;
  }
  return count;
}

// Sixel colours are percentages: a step of 2.55.
void expect_near(Rgb got, Rgb expected, int tolerance, const std::string& where) {
  for (int channel = 0; channel < 3; ++channel) {
    ASSERT_NEAR(got[channel], expected[channel], tolerance) << where << ", channel " << channel;
  }
}

const Rgb white{255, 255, 255};
const Rgb curve_blue{31, 119, 180};
const Rgb red{214, 39, 40};

// Decoded again, each pixel has its own colour (to the percentage steps of
// sixel colours) wherever the image holds no more colours than it may:
// sizes that are not whole bands, a band of one row, a lone pixel, runs
// long and short, and colours in every band or only in some.
TEST(SixelImage, DecodesToTheSamePixels) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::function<Rgb(int, int)> colour;
  };
  std::mt19937 random(7);
  std::vector<Rgb> many(200);
  for (Rgb& rgb : many) {
    rgb = {static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
           static_cast<unsigned char>(random())};
  }
  const Case cases[] = {
      {"stripes", 7, 13,
       [](int x, int y) {
         return std::array{white, curve_blue, red}[(x + 2 * y) % 3];
       }},
      {"one pixel", 1, 1, [](int, int) { return red; }},
      {"one row", 300, 1, [](int x, int) { return x < 150 ? white : curve_blue; }},
      {"a line across bands", 120, 37,
       [](int x, int y) { return y == x / 4 || y == x / 4 + 1 ? curve_blue : white; }},
      {"long runs and a lone dot", 1000, 12,
       [](int x, int y) { return x == 999 && y == 11 ? red : white; }},
      {"200 colours at random", 64, 50,
       [&](int x, int y) { return many[(x * 31 + y * 17) % many.size()]; }},
  };
  for (const Case& c : cases) {
    const PlotPixels image = image_of(c.width, c.height, c.colour);
    const std::string sixel = sixel_image(image);
    EXPECT_EQ(sixel_image(words_of(image).view), sixel) << c.name << ", from a picture";
    ASSERT_EQ(sixel.compare(0, 2, "\x1bP"), 0) << c.name;
    ASSERT_EQ(sixel.compare(sixel.size() - 2, 2, "\x1b\\"), 0) << c.name;
    const PlotPixels decoded = decoded_sixel(sixel);
    ASSERT_EQ(decoded.width, c.width) << c.name;
    ASSERT_EQ(decoded.height, c.height) << c.name;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        expect_near(pixel(decoded, x, y), pixel(image, x, y), 1,
                    std::string(c.name) + " at " + std::to_string(x) + ", " + std::to_string(y));
      }
    }
  }
}

// A terminal with few colour registers gets no more colours than it has:
// the most frequent kept, each rarer one drawn as the nearest of those.
TEST(SixelImage, KeepsToTheTerminalsColourRegisters) {
  // A white plot with a blue curve, smoothed by 40 shades of pale blue.
  const PlotPixels image = image_of(200, 60, [](int x, int y) {
    if (y == 30) {
      return curve_blue;
    }
    if (y == 31 && x < 40) {
      const auto shade = static_cast<unsigned char>(150 + x);
      return Rgb{shade, shade, 255};
    }
    return white;
  });
  for (const int registers : {2, 16, 256}) {
    const std::string sixel = sixel_image(image, registers);
    EXPECT_EQ(sixel_image(words_of(image).view, registers), sixel) << registers;
    EXPECT_LE(defined_colours(sixel), registers);
    const PlotPixels decoded = decoded_sixel(sixel);
    ASSERT_EQ(decoded.width, 200);
    expect_near(pixel(decoded, 5, 0), white, 1, "the background");
    expect_near(pixel(decoded, 100, 30), curve_blue, 1, "the curve");
    if (registers == 2) {
      // The pale shades are nearer to white than to the curve's blue.
      expect_near(pixel(decoded, 30, 31), white, 1, "a shade with two registers");
    } else if (registers == 256) {
      expect_near(pixel(decoded, 30, 31), {180, 180, 255}, 1, "a shade kept");
    }
  }
}

// A rarer colour exactly as near to two kept ones is drawn as the more
// frequent of them, whichever way it is looked for.
TEST(SixelImage, AShadeEquallyNearTwoKeptColoursTakesTheMoreFrequent) {
  const Rgb most{200, 0, 0};
  const Rgb next{0, 0, 200};
  const Rgb between{100, 0, 100};
  const PlotPixels image = image_of(60, 12, [&](int x, int) {
    return x < 40 ? most : x < 58 ? next : between;
  });
  const PlotPixels decoded = decoded_sixel(sixel_image(image, 2));
  ASSERT_EQ(decoded.width, 60);
  expect_near(pixel(decoded, 59, 5), most, 1, "the shade between");
  expect_near(pixel(decoded, 45, 5), next, 1, "the second colour");
}

// Each band names only the colours it holds: a colour used in one band is
// selected once, and an image of one colour is one run per band.
TEST(SixelImage, EachBandNamesOnlyItsColours) {
  const PlotPixels image = image_of(500, 60, [](int, int y) { return y < 6 ? red : white; });
  const std::string sixel = sixel_image(image);
  const std::size_t data = sixel.rfind(";2;");  // the data follow the last colour
  const std::string body = sixel.substr(sixel.find('#', data));
  std::map<char, int> selections;  // '#0' and '#1'
  for (std::size_t at = body.find('#'); at != std::string::npos; at = body.find('#', at + 1)) {
    ++selections[body[at + 1]];
  }
  EXPECT_EQ(selections.size(), 2u);
  int total = 0;
  for (const auto& [colour, count] : selections) {
    total += count;
  }
  EXPECT_EQ(total, 10);  // ten bands, one colour each
  EXPECT_LT(sixel.size(), 300u) << "runs not repeated";
}

// Made in parts, the image is the same bytes: first its start and palette
// alone, then whole bands, each part ending where a band does, the last
// closing the image; an image with no pixels has no parts.
TEST(SixelImage, InPartsIsTheSameBytesInWholeBands) {
  std::mt19937 random(11);
  std::vector<Rgb> shades(90);
  for (Rgb& rgb : shades) {
    rgb = {static_cast<unsigned char>(random()), static_cast<unsigned char>(random()), 255};
  }
  const PlotPixels image = image_of(900, 400, [&](int x, int y) {
    return (x + y) % 7 == 0 ? shades[static_cast<std::size_t>(x * y) % shades.size()] : white;
  });
  const std::string whole = sixel_image(image);
  SixelImageParts parts(image);
  std::vector<std::string> made;
  for (std::string_view part = parts.next(); !part.empty(); part = parts.next()) {
    made.emplace_back(part);
  }
  ASSERT_GT(made.size(), 2u) << "the image came in one part";
  std::string joined;
  for (const std::string& part : made) {
    joined += part;
  }
  EXPECT_EQ(joined, whole);
  EXPECT_EQ(made.front().find('-'), std::string::npos) << "a band with the palette";
  EXPECT_EQ(made.front().find('$'), std::string::npos) << "a band with the palette";
  for (std::size_t k = 1; k + 1 < made.size(); ++k) {
    EXPECT_EQ(made[k].back(), '-') << "part " << k << " ends within a band";
  }
  EXPECT_TRUE(made.back().ends_with(sixel_closing));
  EXPECT_TRUE(SixelImageParts(PlotPixels{0, 0, {}}).next().empty());
}

// Made one after another in the same memory, large and small, many
// colours and few, each image is the bytes it is alone.
TEST(SixelImage, MadeInTheMemoryOfTheOneBeforeIsTheSameBytes) {
  std::mt19937 random(5);
  std::vector<Rgb> many(400);
  for (Rgb& rgb : many) {
    rgb = {static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
           static_cast<unsigned char>(random())};
  }
  const PlotPixels images[] = {
      image_of(300, 100, [&](int x, int y) { return many[(x * 7 + y * 13) % many.size()]; }),
      image_of(40, 9, [](int x, int) { return x < 20 ? red : white; }),
      image_of(500, 130, [&](int x, int y) { return y % 5 == 0 ? many[x % 37] : curve_blue; }),
      image_of(1, 1, [](int, int) { return white; }),
  };
  SixelMemory memory;
  for (const PlotPixels& image : images) {
    const WordPicture picture = words_of(image);
    for (const int registers : {256, 16}) {
      SixelImageParts parts(picture.view, registers, memory);
      std::string joined;
      for (std::string_view part = parts.next(); !part.empty(); part = parts.next()) {
        joined += part;
      }
      EXPECT_EQ(joined, sixel_image(image, registers)) << image.width << "x" << image.height;
    }
  }
}

}  // namespace
}  // namespace potential
