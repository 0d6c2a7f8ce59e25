// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes' outlines: their areas, which the non-zero rule fills, add
// up to the shapes' own, so each runs the right way round.
#include "app/graph_popup/render/polygons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace potential {
namespace {

// The area the non-zero rule fills, where no two polygons overlap the
// same way: the sum of their signed areas (a hole counts against).
double filled_area(const Polygons& polygons) {
  double twice = 0;
  for (std::size_t k = 0; k < polygons.ends.size(); ++k) {
    const std::size_t start = polygons.startOf(k);
    const std::size_t end = polygons.ends[k];
    for (std::size_t i = start; i < end; ++i) {
      const PixelPoint& a = polygons.points[i];
      const PixelPoint& b = polygons.points[i + 1 < end ? i + 1 : start];
      twice += a.x * b.y - b.x * a.y;
    }
  }
  return twice / 2;
}

TEST(Polygons, StrokeOutlinesEncloseTheStrokesArea) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* name;
    std::vector<PixelPoint> points;
    double width;
    bool closed;
    double area;
    double arcs = 0;  // the length of its round joins
  };
  const double h = 1.5;  // half of a width of 3
  const Case cases[] = {
      {"a segment", {{2, 3}, {12, 3}}, 3, false, 30},
      {"a slanted segment", {{0, 0}, {3, 4}}, 2, false, 10},
      {"repeated points count once", {{0, 0}, {0, 0}, {5, 0}, {5, 0}}, 2, false, 10},
      {"straight on through a point", {{0, 0}, {4, 0}, {10, 0}}, 3, false, 30},
      // Two rectangles overlapping by h × h inside the bend, and a quarter
      // disc round the outside.
      {"a right angle",
       {{0, 0}, {10, 0}, {10, 8}},
       3,
       false,
       3 * 18 - h * h + pi * h * h / 4,
       pi * h / 2},
      {"a right angle the other way",
       {{10, 8}, {10, 0}, {0, 0}},
       3,
       false,
       3 * 18 - h * h + pi * h * h / 4,
       pi * h / 2},
      // A square ring with round outer corners.
      {"a closed square",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       3,
       true,
       13 * 13 - 7 * 7 - 4 * h * h * (1 - pi / 4),
       2 * pi * h},
      {"a closed square ending where it began",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       3,
       true,
       13 * 13 - 7 * 7 - 4 * h * h * (1 - pi / 4),
       2 * pi * h},
  };
  for (const Case& c : cases) {
    Polygons polygons;
    add_stroke(polygons, c.points, c.width, c.closed);
    // Arcs are flattened inside the true ones, each chord within
    // flatness of its arc.
    const double area = std::abs(filled_area(polygons));
    EXPECT_LE(area, c.area + 1e-9) << c.name;
    EXPECT_GE(area, c.area - c.arcs * flatness - 1e-9) << c.name;
  }
}

TEST(Polygons, StrokesOfEveryDirectionRunTheSameWayRound) {
  // Two strokes across each other filled as one must not cancel where
  // they cross: their outlines run the same way round.
  for (const auto& [a, b] : {std::pair<PixelPoint, PixelPoint>{{0, 5}, {10, 5}},
                             {{10, 5}, {0, 5}},
                             {{5, 0}, {5, 10}},
                             {{5, 10}, {5, 0}}}) {
    Polygons one;
    add_stroke(one, std::vector<PixelPoint>{{0, 0}, {10, 10}}, 2, false);
    Polygons other;
    add_stroke(other, std::vector<PixelPoint>{a, b}, 2, false);
    EXPECT_GT(filled_area(one) * filled_area(other), 0);
  }
}

TEST(Polygons, LinesWithoutLengthOrWidthHaveNoOutline) {
  Polygons polygons;
  add_stroke(polygons, std::vector<PixelPoint>{{3, 3}}, 2, false);
  add_stroke(polygons, std::vector<PixelPoint>{{3, 3}, {3, 3}}, 2, false);
  add_stroke(polygons, std::vector<PixelPoint>{{0, 0}, {5, 5}}, 0, false);
  EXPECT_TRUE(polygons.empty());
  EXPECT_TRUE(polygons.points.empty());
}

TEST(Polygons, CirclesLieOnTheirRadiusAndWithinFlatnessBetweenPoints) {
  for (const double radius : {0.5, 2.5, 6.0, 40.0}) {
    const std::vector<PixelPoint> circle = circle_points(radius);
    ASSERT_EQ(circle.size() % 4, 0u) << radius;
    for (std::size_t i = 0; i < circle.size(); ++i) {
      const PixelPoint& a = circle[i];
      const PixelPoint& b = circle[(i + 1) % circle.size()];
      EXPECT_NEAR(std::hypot(a.x, a.y), radius, 1e-12);
      EXPECT_LE(radius - std::hypot((a.x + b.x) / 2, (a.y + b.y) / 2), flatness);
    }
    Polygons ring;
    add_shape(ring, circle_points(radius + 1), {3, 4});
    add_shape(ring, circle, {3, 4}, true);
    const double pi = std::numbers::pi;
    EXPECT_NEAR(filled_area(ring), pi * ((radius + 1) * (radius + 1) - radius * radius),
                2 * pi * (2 * radius + 1) * flatness)
        << radius;
  }
  EXPECT_TRUE(circle_points(0).empty());
}

}  // namespace
}  // namespace potential
