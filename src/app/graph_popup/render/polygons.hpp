// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// Closed polygons in device pixels, to be filled together under the
// non-zero winding rule: where they overlap they count once, and a polygon
// that runs the other way inside another cuts a hole in it (a ring, the
// inside of an "o").
struct Polygons {
  std::vector<PixelPoint> points;
  std::vector<std::size_t> ends;  // one past each polygon's last point

  void add(PixelPoint point) { points.push_back(point); }
  // Ends the polygon begun after the last one; one of fewer than three
  // points encloses nothing and is dropped.
  void close();
  void clear() {
    points.clear();
    ends.clear();
  }
  bool empty() const { return ends.empty(); }
  std::size_t startOf(std::size_t polygon) const { return polygon == 0 ? 0 : ends[polygon - 1]; }
};

// How closely flattened curves (arcs, glyphs' curves) follow the true
// ones: a thirty-second of a pixel, well below what smoothing can show.
inline constexpr double flatness = 1.0 / 32;

// The outline of a line `width` wide through the points, with round joins
// and butt caps (a closed line: joined all round, as two polygons that
// make a ring). Points that repeat the one before are passed over; a line
// of a single point draws nothing. The points must be finite.
void add_stroke(Polygons& out, std::span<const PixelPoint> points, double width, bool closed);

// The points of a circle of that radius about the origin, in order, within
// `flatness` of it (none for a radius that is not positive). Worked out
// with square roots alone, which IEEE arithmetic rounds the same way on
// every machine, unlike sines and cosines.
std::vector<PixelPoint> circle_points(double radius);

// A shape's points (circle_points, say) moved to `at`, as one polygon;
// `reversed` runs it the other way round, to cut a hole.
void add_shape(Polygons& out, std::span<const PixelPoint> shape, PixelPoint at,
               bool reversed = false);

// A rectangle, and the frame between two rectangles one inside the other.
void add_rectangle(Polygons& out, const PixelRect& rect);
void add_frame(Polygons& out, const PixelRect& outer, const PixelRect& inner);

}  // namespace potential
