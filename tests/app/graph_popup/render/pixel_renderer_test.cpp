// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel renderer: where each primitive puts its ink, that clips and
// areas keep it in, that the fine curve is the line mask's, and that a
// scene always gives the same pixels.
#include "app/graph_popup/render/pixel_renderer.hpp"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/graph_popup/plotting/column_thinning.hpp"
#include "app/graph_popup/plotting/line_mask.hpp"
#include "app/graph_popup/scene/font_face.hpp"
#include "app/graph_popup/scene/plot_look.hpp"
#include "render_fixture.hpp"

namespace potential {
namespace {

using namespace render_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr Rgba red{200, 0, 0};
constexpr Rgba blue{0, 0, 200};
constexpr Rgba grey{128, 128, 128};

Picture drawn(const std::vector<ScenePrimitive>& primitives, int width, int height,
              Rgba background = white) {
  Picture picture = filled(width, height, background);
  PixelRenderer renderer;
  renderer.draw(primitives, picture.view());
  return picture;
}

ScenePrimitive line(std::vector<PixelPoint> points, double width, Rgba colour = black) {
  return {Polyline{std::move(points), {colour, width}}, std::nullopt};
}

bool within(const PixelArea& area, int x, int y) {
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// The picture as it should be: `colour` over the areas, the background
// elsewhere; the first pixel that differs, described.
std::string first_difference(const Picture& picture, const std::vector<PixelArea>& areas,
                             Rgba colour, Rgba background = white) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool inside = std::any_of(areas.begin(), areas.end(),
                                      [x, y](const PixelArea& area) { return within(area, x, y); });
      const std::uint32_t expected = word_of(inside ? colour : background);
      if (pixel(picture, x, y) != expected) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d, %d) is %08X, not %08X", x, y, pixel(picture, x, y),
                      expected);
        return text;
      }
    }
  }
  return "";
}

TEST(PixelRenderer, WritesEachPixelAsAWordOfAlphaRedGreenBlue) {
  const Picture picture =
      drawn({{Box{{0, 0, 3, 3}, Rgba{10, 20, 30}, std::nullopt}, std::nullopt}}, 3, 3);
  EXPECT_EQ(pixel(picture, 1, 1), 0xFF0A141Eu);
  unsigned char bytes[4];
  std::memcpy(bytes, picture.view().row(1) + 1, 4);
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{30, 20, 10, 255}));
  }
}

// The scene puts a line of an odd width on a pixel's middle and one of an
// even width on an edge, and expects whole pixels of full ink.
TEST(PixelRenderer, DrawsCrispLinesOnWholePixels) {
  struct Case {
    const char* name;
    std::vector<std::vector<PixelPoint>> lines;
    double width;
    std::vector<PixelArea> ink;
  };
  const Case cases[] = {
      {"one pixel, down a middle", {{{5.5, 2}, {5.5, 9}}}, 1, {{5, 2, 6, 9}}},
      {"one pixel, along a middle", {{{1, 3.5}, {11, 3.5}}}, 1, {{1, 3, 11, 4}}},
      {"drawn the other way", {{{11, 3.5}, {1, 3.5}}}, 1, {{1, 3, 11, 4}}},
      {"two pixels, on an edge", {{{6, 1}, {6, 10}}}, 2, {{5, 1, 7, 10}}},
      {"three pixels, on a middle", {{{2, 6.5}, {9, 6.5}}}, 3, {{2, 5, 9, 8}}},
      {"through points on the way",
       {{{5.5, 1}, {5.5, 4}, {5.5, 7}, {5.5, 10}}},
       1,
       {{5, 1, 6, 10}}},
      // As the scene draws the axes: each reaches half its width past the
      // other's middle, so the corner is full.
      {"two axes meeting",
       {{{3.5, 1}, {3.5, 9}}, {{3, 8.5}, {11, 8.5}}},
       1,
       {{3, 1, 4, 9}, {3, 8, 11, 9}}},
  };
  for (const Case& c : cases) {
    std::vector<ScenePrimitive> lines;
    for (const auto& points : c.lines) {
      lines.push_back(line(points, c.width));
    }
    EXPECT_EQ(first_difference(drawn(lines, 12, 11), c.ink, black), "") << c.name;
  }
}

TEST(PixelRenderer, BreaksALineAtNaNAndCutsItsEndsSquare) {
  const Picture picture =
      drawn({line({{2, 5.5}, {10, 5.5}, {nan, nan}, {14, 5.5}, {20, 5.5}}, 1)}, 22, 10);
  for (int x = 0; x < 22; ++x) {
    const bool inked = (x >= 2 && x < 10) || (x >= 14 && x < 20);
    EXPECT_EQ(pixel(picture, x, 5), word_of(inked ? black : white)) << x;
    EXPECT_EQ(pixel(picture, x, 4), word_of(white)) << x;
  }
  // A line of one point, or of one point repeated, has no length to show.
  EXPECT_EQ(first_difference(drawn({line({{5.5, 5.5}}, 3), line({{3, 3}, {3, 3}}, 3)}, 10, 10), {},
                             black),
            "");
}

TEST(PixelRenderer, JoinsALineRoundWithoutGapsOrDoubledInk) {
  // A right angle, two pixels wide: the inside of the corner is as full
  // as the straight parts, and the round outside is partly covered.
  const Picture picture = drawn({line({{3, 4}, {12, 4}, {12, 14}}, 2)}, 16, 16);
  EXPECT_EQ(pixel(picture, 11, 4), word_of(black));
  EXPECT_EQ(pixel(picture, 11, 3), word_of(black));
  EXPECT_EQ(pixel(picture, 12, 4), word_of(black));
  const std::uint32_t corner = pixel(picture, 12, 2);  // outside the round join, mostly
  EXPECT_NE(corner, word_of(black));
  // A closed square of lines: each side the same.
  const Picture square = drawn(
      {{Polyline{{{3, 3}, {12, 3}, {12, 12}, {3, 12}}, {black, 2}, true}, std::nullopt}}, 16, 16);
  for (int k = 4; k < 11; ++k) {
    EXPECT_EQ(pixel(square, k, 2), word_of(black));
    EXPECT_EQ(pixel(square, k, 3), word_of(black));
    EXPECT_EQ(pixel(square, 2, k), word_of(black));
    EXPECT_EQ(pixel(square, 12, k), word_of(black));
    EXPECT_EQ(pixel(square, k, 7), word_of(white));  // the inside is left alone
  }
}

// Coordinates deep in a zoom, and values no shape can have: what shows
// is drawn, the rest left out, and nothing overflows on the way.
TEST(PixelRenderer, DrawsWhatShowsOfShapesFarOutsideAndLeavesOutTheUndrawable) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<PixelArea> nothing;
  const std::vector<PixelArea> row_five{{0, 5, 20, 6}};
  const std::vector<PixelArea> everything{{0, 0, 20, 10}};
  struct Case {
    const char* name;
    ScenePrimitive primitive;
    const std::vector<PixelArea>& ink;
  };
  const Case cases[] = {
      {"a line between far ends", line({{-1e300, 5.5}, {1e300, 5.5}}, 1), row_five},
      {"a line from a far end", line({{1e15, 5.5}, {10, 5.5}, {-3e9, 5.5}}, 1), row_five},
      {"a closed line round a far point",
       {Polyline{{{-1e12, 5.5}, {1e12, 5.5}, {0, 1e12}}, {black, 1}, true}, std::nullopt},
       row_five},
      {"a line to infinity", line({{0, 5.5}, {inf, 5.5}}, 1), nothing},
      {"a line of infinite width", line({{0, 5.5}, {20, 5.5}}, inf), nothing},
      {"a line of NaN width", line({{0, 5.5}, {20, 5.5}}, nan), nothing},
      {"a box over everything",
       {Box{{-inf, -inf, inf, inf}, black, Stroke{black, 1}}, std::nullopt},
       everything},
      {"a box of NaN", {Box{{nan, 0, 5, 5}, black, std::nullopt}, std::nullopt}, nothing},
      {"a marker far away",
       {Markers{Markers::Shape::circle, {{1e300, 5}}, 5, {black, 1}, black, true}, std::nullopt},
       nothing},
      {"a marker of infinite size",
       {Markers{Markers::Shape::square, {{5, 5}}, inf, {black, 1}, black, true}, std::nullopt},
       nothing},
      {"a marker with a NaN outline",
       {Markers{Markers::Shape::circle, {{5, 5}}, 5, {black, nan}, black, true}, std::nullopt},
       nothing},
      {"text far away",
       {Text{"far", {-1e300, 5}, TextAnchor::end, 12, FontStyle::regular, black}, std::nullopt},
       nothing},
      {"text of an infinite size",
       {Text{"big", {5, 5}, TextAnchor::start, inf, FontStyle::regular, black}, std::nullopt},
       nothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_difference(drawn({c.primitive}, 20, 10), c.ink, black), "") << c.name;
  }
}

TEST(PixelRenderer, FillsABoxAndCentresItsOutlineOnTheEdges) {
  const Picture picture =
      drawn({{Box{{3, 3, 13, 11}, red, Stroke{blue, 2}}, std::nullopt}}, 16, 14);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool outer = x >= 2 && x < 14 && y >= 2 && y < 12;
      const bool inner = x >= 4 && x < 12 && y >= 4 && y < 10;
      const Rgba expected = inner ? red : outer ? blue : white;
      ASSERT_EQ(pixel(picture, x, y), word_of(expected)) << x << ", " << y;
    }
  }
  // A fill that lets through what lies under it.
  const Picture glazed = drawn(
      {{Box{{0, 0, 4, 4}, Rgba{255, 255, 255, 128}, std::nullopt}, std::nullopt}}, 4, 4, black);
  EXPECT_EQ(pixel(glazed, 1, 1), 0xFF808080u);
}

TEST(PixelRenderer, DrawsCircleMarkersAsRingsAroundTheirFill) {
  const Markers marker{Markers::Shape::circle, {{20.5, 20.5}}, 10, {blue, 2}, white, true};
  const Picture picture = drawn({{marker, std::nullopt}}, 41, 41, grey);
  EXPECT_EQ(pixel(picture, 20, 20), word_of(white));
  EXPECT_EQ(pixel(picture, 22, 20), word_of(white));  // 2 from the centre
  EXPECT_EQ(pixel(picture, 25, 20), word_of(blue));   // on the ring, 4.5 to 5.5 out
  EXPECT_EQ(pixel(picture, 29, 20), word_of(grey));   // beyond it
  EXPECT_EQ(pixel(picture, 20, 29), word_of(grey));
  // The same all round, within a step of the rasteriser's rounding.
  const auto near = [](std::uint32_t a, std::uint32_t b) {
    return std::abs(red_of(a) - red_of(b)) <= 1 && std::abs(green_of(a) - green_of(b)) <= 1 &&
           std::abs(blue_of(a) - blue_of(b)) <= 1;
  };
  for (int d = 0; d <= 8; ++d) {
    const std::uint32_t right = pixel(picture, 20 + d, 20);
    EXPECT_TRUE(near(right, pixel(picture, 20 - d, 20))) << d;
    EXPECT_TRUE(near(right, pixel(picture, 20, 20 + d))) << d;
    EXPECT_TRUE(near(right, pixel(picture, 20, 20 - d))) << d;
  }
  // A square marker on whole pixels: its outline two pixels wide about
  // the edges, its fill inside.
  const Markers square{Markers::Shape::square, {{20, 20}}, 10, {blue, 2}, white, true};
  const Picture squares = drawn({{square, std::nullopt}}, 41, 41, grey);
  EXPECT_EQ(first_difference(squares, {{14, 14, 26, 26}}, blue, grey).substr(0, 8), "(16, 16)");
  for (int k = 16; k < 24; ++k) {
    EXPECT_EQ(pixel(squares, k, 20), word_of(white));
  }
}

TEST(PixelRenderer, DrawsUnsmoothedMarkersInTheirTwoColoursAlone) {
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> across(0, 80);
  Markers markers{Markers::Shape::circle, {}, 5, {blue, 1.2}, white, false};
  for (int i = 0; i < 300; ++i) {
    markers.centres.push_back({across(generator), across(generator)});
  }
  const auto colours_of = [](const Picture& picture) {
    const std::vector<std::uint32_t> words = words_of(picture);
    return std::set<std::uint32_t>(words.begin(), words.end());
  };
  EXPECT_EQ(colours_of(drawn({{markers, std::nullopt}}, 80, 80, black)),
            (std::set<std::uint32_t>{word_of(black), word_of(blue), word_of(white)}));
  markers.smooth = true;  // the same markers smoothed have shades between
  EXPECT_GT(colours_of(drawn({{markers, std::nullopt}}, 80, 80, black)).size(), 10u);
}

// The height of the capitals and of the small letters lands on whole
// pixels over a baseline on a whole pixel: the top row of an H or an x is
// crisp, and nothing lies above it.
TEST(PixelRenderer, FitsTextsHeightsToWholePixels) {
  struct Case {
    const char* text;
    double size;
    FontStyle style;
    bool capital;
  };
  const Case cases[] = {
      {"H", 10, FontStyle::regular, true},  {"x", 10, FontStyle::regular, false},
      {"H", 11, FontStyle::regular, true},  {"H", 12, FontStyle::regular, true},
      {"x", 12, FontStyle::regular, false}, {"E", 13, FontStyle::regular, true},
      {"H", 15.6, FontStyle::bold, true},   {"x", 15.6, FontStyle::bold, false},
      {"H", 24, FontStyle::regular, true},
  };
  for (const Case& c : cases) {
    const double baseline = 30;
    const Picture picture =
        drawn({{Text{c.text, {10, baseline + 0.3}, TextAnchor::start, c.size, c.style, black},
                std::nullopt}},
              40, 40);
    const VerticalFit fit = FontFace::carried(c.style).verticalFit(c.size);
    const int top =
        static_cast<int>(baseline - (c.capital ? fit.cap_height_pixels : fit.x_height_pixels));
    int first_row = -1;
    int last_row = -1;
    int darkest_top = 255;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (pixel(picture, x, y) != word_of(white)) {
          first_row = first_row < 0 ? y : first_row;
          last_row = y;
          if (y == top) {
            darkest_top = std::min<int>(darkest_top, red_of(pixel(picture, x, y)));
          }
        }
      }
    }
    EXPECT_EQ(first_row, top) << c.text << " at " << c.size;
    EXPECT_EQ(last_row, baseline - 1) << c.text << " at " << c.size;
    EXPECT_LT(darkest_top, 64) << c.text << " at " << c.size;
  }
}

TEST(PixelRenderer, PlacesTextByItsAnchorWithinTheLinesBox) {
  const FontFace& face = FontFace::carried(FontStyle::regular);
  const std::string label = "V tegen x 0.25";
  const double width = face.width(label, 12);
  const double at = 100.25;
  struct Case {
    TextAnchor anchor;
    double start;
  };
  for (const Case& c : {Case{TextAnchor::start, at}, Case{TextAnchor::middle, at - width / 2},
                        Case{TextAnchor::end, at - width}}) {
    const double start = c.start;
    const Picture anchored = drawn(
        {{Text{label, {at, 30}, c.anchor, 12, FontStyle::regular, black}, std::nullopt}}, 200, 50);
    int left = 200;
    int right = -1;
    int top = 50;
    int bottom = -1;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (pixel(anchored, x, y) != word_of(white)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    // V starts at its advance's start, x ends a little short of its end.
    EXPECT_GE(left, std::floor(start)) << static_cast<int>(c.anchor);
    EXPECT_LE(left, start + 1) << static_cast<int>(c.anchor);
    EXPECT_LE(right, start + width) << static_cast<int>(c.anchor);
    EXPECT_GE(right, start + width - 3) << static_cast<int>(c.anchor);
    EXPECT_GE(top, 30 - face.ascentPixels(12)) << static_cast<int>(c.anchor);
    EXPECT_LE(bottom, 30 + face.descentPixels(12)) << static_cast<int>(c.anchor);
  }
}

// The samples of a curve, scaled, and the maps that put them on a picture.
struct CurveData {
  std::vector<double> x;
  std::vector<double> y;
  AxisPixels x_pixels{0, 60, 2};
  AxisPixels y_pixels{0, -40, 44};
};

CurveData scattered(int count, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> unit(-0.05, 1.05);
  CurveData data;
  for (int i = 0; i < count; ++i) {
    data.x.push_back(unit(generator));
    data.y.push_back(i % 97 == 0 ? nan : unit(generator));
  }
  return data;
}

CurveData along_x(int count) {
  CurveData data;
  for (int i = 0; i < count; ++i) {
    data.x.push_back(static_cast<double>(i) / count);
    data.y.push_back(0.5 + 0.5 * std::sin(i * 40.0 / count));
  }
  return data;
}

// What the line mask alone sets for the curve over an area.
std::string mask_difference(const Picture& picture, const CurveData& data, const PixelArea& area,
                            Rgba colour) {
  LineMask mask(area.right - area.left, area.bottom - area.top);
  draw_thinned_line(
      mask, data.x, data.y,
      {data.x_pixels.lower, data.x_pixels.pixels_per_unit, data.x_pixels.start - area.left},
      {data.y_pixels.lower, data.y_pixels.pixels_per_unit, data.y_pixels.start - area.top});
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool set = within(area, x, y) && mask.at(x - area.left, y - area.top);
      if (pixel(picture, x, y) != word_of(set ? colour : white)) {
        char text[40];
        std::snprintf(text, sizeof text, "(%d, %d)", x, y);
        return text;
      }
    }
  }
  return "";
}

TEST(PixelRenderer, SetsAFineCurvesPixelsAsItsLineMaskDoes) {
  struct Case {
    const char* name;
    CurveData data;
    bool with_blocks;
  };
  const Case cases[] = {
      {"points in no order", scattered(5000, 1), false},
      {"points in no order, through blocks", scattered(5000, 1), true},
      {"points in x order", along_x(100000), false},
      {"points in x order, through blocks", along_x(100000), true},
  };
  const PixelRect clip{3, 2.5, 60.5, 45};
  const PixelArea area{3, 2, 61, 45};
  for (const Case& c : cases) {
    const SampleBlocks blocks = c.with_blocks ? SampleBlocks(c.data.x, c.data.y) : SampleBlocks();
    const std::vector<ScenePrimitive> curve{
        {FineCurve{c.data.x, c.data.y, c.data.x_pixels, c.data.y_pixels, &blocks, red}, clip}};
    PixelRenderer renderer;
    Picture picture = filled(66, 50);
    renderer.draw(curve, picture.view());
    EXPECT_EQ(mask_difference(picture, c.data, area, red), "") << c.name;
    // Drawn again from what the renderer kept, over a fresh picture.
    Picture again = filled(66, 50);
    renderer.draw(curve, again.view());
    EXPECT_EQ(words_of(again), words_of(picture)) << c.name;
  }
}

TEST(PixelRenderer, DrawsAFineCurveAnewWhenItsDataOrViewChanges) {
  CurveData data = scattered(3000, 5);
  const PixelRect clip{0, 0, 64, 48};
  std::vector<ScenePrimitive> curve{
      {FineCurve{data.x, data.y, data.x_pixels, data.y_pixels, nullptr, blue}, clip}};
  PixelRenderer renderer;
  Picture first = filled(64, 48);
  renderer.draw(curve, first.view());

  const CurveData other = scattered(3000, 6);  // another graph in the same arrays
  data.x = other.x;
  data.y = other.y;
  std::get<FineCurve>(curve[0].shape).x = data.x;
  std::get<FineCurve>(curve[0].shape).y = data.y;
  Picture second = filled(64, 48);
  renderer.draw(curve, second.view());
  EXPECT_EQ(mask_difference(second, data, {0, 0, 64, 48}, blue), "");

  data.x_pixels.start += 1;  // the view moved by a pixel
  std::get<FineCurve>(curve[0].shape).x_pixels = data.x_pixels;
  Picture moved = filled(64, 48);
  renderer.draw(curve, moved.view());
  EXPECT_EQ(mask_difference(moved, data, {0, 0, 64, 48}, blue), "");
}

// Every kind of primitive, each reaching over the whole picture.
std::vector<ScenePrimitive> one_of_each(const CurveData& curve) {
  Markers markers{Markers::Shape::circle, {}, 6, {blue, 1.5}, white, true};
  for (int y = 0; y < 50; y += 4) {
    for (int x = 0; x < 66; x += 5) {
      markers.centres.push_back({x + 0.3, y + 0.6});
    }
  }
  return {
      {Box{{-10, -10, 100, 100}, Rgba{220, 230, 240}, Stroke{red, 3}}, std::nullopt},
      line({{-5, 2}, {70, 48}, {1, 45}, {60, -3}}, 5, red),
      {markers, std::nullopt},
      {Text{"Wide text", {-4, 30}, TextAnchor::start, 30, FontStyle::bold, black}, std::nullopt},
      {FineCurve{curve.x, curve.y, curve.x_pixels, curve.y_pixels, nullptr, blue}, std::nullopt},
  };
}

TEST(PixelRenderer, KeepsEachPrimitiveWithinItsClip) {
  const CurveData curve = scattered(2000, 2);
  const PixelRect clip{5.5, 4.25, 20.75, 15.5};
  const PixelArea inside = covered_area(clip, 66, 50);
  EXPECT_EQ(inside, (PixelArea{5, 4, 21, 16}));
  for (ScenePrimitive primitive : one_of_each(curve)) {
    primitive.clip = clip;
    const Picture picture = drawn({primitive}, 66, 50);
    int changed_inside = 0;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 66; ++x) {
        if (pixel(picture, x, y) != word_of(white)) {
          ASSERT_TRUE(within(inside, x, y)) << primitive.shape.index() << " at " << x << ", " << y;
          ++changed_inside;
        }
      }
    }
    EXPECT_GT(changed_inside, 0) << primitive.shape.index();
  }
}

// Drawn within an area, the primitives change nothing outside it, and
// inside it give the pixels of the whole drawing.
TEST(PixelRenderer, ChangesOnlyTheAreaItIsGivenAndThereAsAWholeDrawing) {
  const CurveData curve = scattered(2000, 4);
  const std::vector<ScenePrimitive> primitives = one_of_each(curve);
  const Picture whole = drawn(primitives, 66, 50, grey);
  const PixelArea areas[] = {{7, 5, 30, 21}, {0, 0, 66, 1}, {60, 40, 80, 90}, {10, 10, 10, 20}};
  for (const PixelArea& area : areas) {
    Picture part = filled(66, 50, grey);
    PixelRenderer().draw(primitives, part.view(), area);
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 66; ++x) {
        const bool in = within(area, x, y);
        ASSERT_EQ(pixel(part, x, y), in ? pixel(whole, x, y) : word_of(grey))
            << x << ", " << y << " in " << area.left << ", " << area.top;
      }
    }
  }
}

// A graph drawn into part of a larger buffer (a view whose rows are longer
// than it is wide) gives its background to every pixel of the view and to
// none beyond it.
TEST(PixelRenderer, FillsTheBackgroundOfItsTargetAndNothingBeyondIt) {
  Picture buffer = filled(13, 9, grey);
  const PictureView whole = buffer.view();
  const PictureView part{whole.row(2) + 3, 7, 5, whole.stride};
  PlotScene scene;
  scene.width = part.width;
  scene.height = part.height;
  scene.background = blue;
  PixelRenderer().drawGraph(scene, part);
  EXPECT_EQ(first_difference(buffer, {{3, 2, 10, 7}}, blue, grey), "");
}

TEST(PixelRenderer, GivesTheSameBytesForTheSameScene) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  for (const double scale : {1.0, 2.0}) {
    const PlotScene scene = profile_scene(samples, 704, 408, scale, 40);
    const std::optional<Picture> first = draw_scene(scene, true);
    const std::optional<Picture> second = draw_scene(scene, true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(words_of(*first), words_of(*second)) << scale;
    // And from one renderer twice, its caches in use.
    PixelRenderer renderer;
    Picture kept = filled(scene.width, scene.height, black);
    renderer.drawGraph(scene, kept.view());
    renderer.draw(scene.overlay, kept.view());
    renderer.drawGraph(scene, kept.view());
    renderer.draw(scene.overlay, kept.view());
    EXPECT_EQ(words_of(kept), words_of(*first)) << scale;
  }
}

// The first profile as the program shows it: ink where the frame puts the
// axes, their ticks and labels, the title, the curve and its markers.
TEST(PixelRenderer, DrawsTheProfilesPlotWhereItsFrameLaysItOut) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  const PlotScene scene = profile_scene(samples, 704, 408);
  const std::optional<Picture> picture = draw_scene(scene);
  ASSERT_TRUE(picture);
  const PlotFrame& frame = scene.frame;
  const int left = static_cast<int>(frame.axes.left);
  const int bottom = static_cast<int>(frame.axes.bottom);
  const auto inked = [&](int x, int y) { return pixel(*picture, x, y) != word_of(white); };
  const auto ink_in = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        count += inked(x, y);
      }
    }
    return count;
  };
  // The axes: black along their whole length.
  for (int y = static_cast<int>(frame.axes.top); y <= bottom; ++y) {
    ASSERT_EQ(pixel(*picture, left, y), word_of(black)) << y;
  }
  for (int x = left; x < static_cast<int>(frame.axes.right); ++x) {
    ASSERT_EQ(pixel(*picture, x, bottom), word_of(black)) << x;
  }
  // Each major tick reaches out of its axis, and its label lies beyond.
  for (std::size_t i = 0; i < frame.x_ticks.major.size(); ++i) {
    const int x = static_cast<int>(frame.x.pixel(frame.x_ticks.major[i]));
    EXPECT_EQ(pixel(*picture, x, bottom + 2), word_of(black)) << frame.x_ticks.labels[i];
    EXPECT_GT(ink_in(x - 12, bottom + 6, x + 13, bottom + 22), 10) << frame.x_ticks.labels[i];
  }
  for (std::size_t i = 0; i < frame.y_ticks.major.size(); ++i) {
    const int y = static_cast<int>(frame.y.pixel(frame.y_ticks.major[i]));
    EXPECT_EQ(pixel(*picture, left - 2, y), word_of(black)) << frame.y_ticks.labels[i];
    EXPECT_GT(ink_in(0, y - 6, left - 6, y + 7), 10) << frame.y_ticks.labels[i];
  }
  // Nothing between the labels and the picture's edges but the title.
  EXPECT_EQ(ink_in(0, 0, 704, 3), 0);
  EXPECT_EQ(ink_in(0, 0, 3, 408), 0);
  EXPECT_EQ(ink_in(0, 405, 704, 408), 0);
  const int title_ink = ink_in(300, 3, 404, 25);
  EXPECT_GT(title_ink, 200);
  EXPECT_EQ(ink_in(0, 3, 704, 25), title_ink);
  // Each sample's marker: curve colour on its ring, white at its centre.
  const std::uint32_t curve = word_of(plot_look::curve_colour);
  for (std::size_t i = 0; i < samples.size(); i += 9) {
    const PixelPoint at = frame.pixelOf(samples.x()[i], samples.y()[i]);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    int ring = 0;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        const std::uint32_t p = pixel(*picture, x + dx, y + dy);
        ring += std::abs(red_of(p) - red_of(curve)) < 30 &&
                std::abs(green_of(p) - green_of(curve)) < 30 &&
                std::abs(blue_of(p) - blue_of(curve)) < 30;
      }
    }
    EXPECT_GT(ring, 4) << i;
    if (i > 0 && i < 99) {
      EXPECT_EQ(red_of(pixel(*picture, x, y)), 255) << i;
    }
  }
}

// The readout's ring moved as a window moves it: the old ring's pixels put
// back from the kept graph, the new one drawn within the area of both.
TEST(PixelRenderer, RedrawsTheOverlayWithinTheAreaItCovers) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  const PlotScene before = profile_scene(samples, 704, 408, 1, 30);
  const PlotScene after = profile_scene(samples, 704, 408, 1, 31);
  const std::optional<Picture> graph = draw_scene(before);
  std::optional<Picture> shown = draw_scene(before, true);
  ASSERT_TRUE(graph && shown && !after.overlay.empty());
  const auto area_of = [](const PlotScene& scene) {
    return covered_area(primitive_bounds(scene.overlay[0]), scene.width, scene.height);
  };
  const PixelArea old_area = area_of(before);
  const PixelArea new_area = area_of(after);
  const PixelArea both{std::min(old_area.left, new_area.left), std::min(old_area.top, new_area.top),
                       std::max(old_area.right, new_area.right),
                       std::max(old_area.bottom, new_area.bottom)};
  for (int y = both.top; y < both.bottom; ++y) {
    std::copy(graph->view().row(y) + both.left, graph->view().row(y) + both.right,
              shown->view().row(y) + both.left);
  }
  PixelRenderer().draw(after.overlay, shown->view(), both);
  EXPECT_EQ(words_of(*shown), words_of(*draw_scene(after, true)));
}

TEST(DrawScene, GivesNothingForAPictureTooLargeToAddress) {
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  EXPECT_FALSE(draw_scene(profile_scene(samples, largest_picture_side + 1, 300)));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
// Within a limit of a little more address space than the process uses:
// the exit status says whether draw_scene gave nothing.
[[noreturn]] void draw_with_little_memory(const PlotScene& scene) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t room = static_cast<rlim_t>(pages) * 4096 + (rlim_t{512} << 20);
  const rlimit limit{room, room};
  setrlimit(RLIMIT_AS, &limit);
  std::exit(draw_scene(scene) ? 1 : 0);
}
#endif

// A picture of 1.6 GB where only half a gigabyte more can be had.
TEST(DrawScene, GivesNothingWhereThePicturesMemoryIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#elif defined(_WIN32)
  GTEST_SKIP() << "Windows has no limit on a process's address space to set";
#else
  const FirstProfile profile;
  PlotSamples samples(profile.graph());
  const PlotScene scene = profile_scene(samples, 20000, 20000);
  EXPECT_EXIT(draw_with_little_memory(scene), ::testing::ExitedWithCode(0), "");
#endif
}

TEST(CoveredArea, IsTheWholePixelsARectangleTouchesWithinThePicture) {
  struct Case {
    PixelRect rect;
    PixelArea area;
  };
  const double far = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{2, 3, 10, 8}, {2, 3, 10, 8}},
      {{2.5, 3.1, 9.2, 7.9}, {2, 3, 10, 8}},
      {{-5, -5, 100, 100}, {0, 0, 20, 10}},
      {{-far, -far, far, far}, {0, 0, 20, 10}},
      {{5, 5, 5, 9}, {0, 0, 0, 0}},
      {{8, 5, 4, 9}, {0, 0, 0, 0}},
      {{nan, 0, 5, 5}, {0, 0, 0, 0}},
      {{30, 2, 40, 5}, {0, 0, 0, 0}},
      {{19.5, 9.5, 1e300, 1e300}, {19, 9, 20, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(covered_area(c.rect, 20, 10), c.area)
        << c.rect.left << " " << c.rect.top << " " << c.rect.right << " " << c.rect.bottom;
  }
}

}  // namespace
}  // namespace potential
