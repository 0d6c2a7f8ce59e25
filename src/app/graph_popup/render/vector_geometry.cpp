// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/vector_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "app/graph_popup/plotting/column_thinning.hpp"

namespace potential {

namespace {

// Cuts a scene's lines and boxes to a rectangle, so that the shapes come out with bounded
// coordinates. kept_area gives that rectangle, and kept_polyline, kept_fine_curve and kept_rect
// take one. The two line functions first test whether the whole line lies within and then return
// it as it is; otherwise cut_line rebuilds it segment by segment. A NaN point in the result
// separates two pieces, so it must not be read as a position.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool finite(PixelPoint point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

// An empty list counts as within. One point that is not finite is enough to fail, which sends the
// line through cut_line to be broken there.
bool within(const std::vector<PixelPoint>& points, const PixelRect& rect) {
  return std::all_of(points.begin(), points.end(),
                     [&rect](PixelPoint point) { return finite(point) && rect.contains(point); });
}

// The segments between consecutive finite points, each cut to `keep`,
// joined where they meet and broken by a NaN point where they do not.
std::vector<PixelPoint> cut_line(std::span<const PixelPoint> points, const PixelRect& keep) {
  std::vector<PixelPoint> line;
  line.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) {
    PixelPoint from = points[i - 1];
    PixelPoint to = points[i];
    if (!finite(from) || !finite(to) || !clip_segment(from, to, keep)) {
      continue;
    }
    // A segment that starts exactly where the last one ended goes on with the same piece. With x
    // kept up to 10, the points (0,0), (5,0), (20,0), (5,5) give (0,0), (5,0), (10,0), then a NaN,
    // then about (10,3.3) and (5,5).
    if (line.empty() || !(line.back() == from)) {
      if (!line.empty()) {
        line.push_back({nan, nan});
      }
      line.push_back(from);
    }
    line.push_back(to);
  }
  return line;
}

}  // namespace

PixelRect kept_area(const PlotScene& scene, const ScenePrimitive& primitive, double reach) {
  PixelRect area{0, 0, double(scene.width), double(scene.height)};
  if (primitive.clip) {
    const PixelRect& clip = *primitive.clip;
    // The inner min and max sort the clip's edges, which may come in either order.
    area = {std::max(area.left, std::min(clip.left, clip.right)),
            std::max(area.top, std::min(clip.top, clip.bottom)),
            std::min(area.right, std::max(clip.left, clip.right)),
            std::min(area.bottom, std::max(clip.top, clip.bottom))};
  }
  // A negative or infinite reach counts as 0, so the margin is at least one pixel; 2.5 gives 3.5.
  const double by = (std::isfinite(reach) ? std::max(reach, 0.0) : 0.0) + 1;
  return {area.left - by, area.top - by, area.right + by, area.bottom + by};
}

KeptLine kept_polyline(const Polyline& line, const PixelRect& keep) {
  if (within(line.points, keep)) {
    // Closing two points would only retrace their one segment.
    return {line.points, line.closed && line.points.size() > 2};
  }
  if (!line.closed || line.points.empty()) {
    return {cut_line(line.points, keep), false};
  }
  // The first point is repeated so that the closing segment is cut like the others. The result is
  // then marked open, as joining its ends again could draw a line between separate pieces.
  std::vector<PixelPoint> ring = line.points;
  ring.push_back(line.points.front());
  return {cut_line(ring, keep), false};
}

std::vector<PixelPoint> kept_fine_curve(const FineCurve& curve, const PixelRect& keep) {
  std::vector<PixelPoint> thinned;
  ColumnThinning thinning(thinned);
  if (curve.blocks != nullptr && !curve.blocks->blocks().empty()) {
    thinning.addAll(curve.x, curve.y, curve.x_pixels, curve.y_pixels, curve.blocks->blocks());
  } else {
    thinning.addAll(curve.x, curve.y, curve.x_pixels, curve.y_pixels);
  }
  // The thinned points are read only once finish() has ended the run.
  thinning.finish();
  if (within(thinned, keep)) {
    return thinned;
  }
  return cut_line(thinned, keep);
}

PixelRect kept_rect(const PixelRect& rect, const PixelRect& keep) {
  // A box wholly past one side collapses onto that edge: 150 to 200 kept within 0 to 100 becomes
  // 100 to 100.
  return {std::clamp(rect.left, keep.left, keep.right), std::clamp(rect.top, keep.top, keep.bottom),
          std::clamp(rect.right, keep.left, keep.right),
          std::clamp(rect.bottom, keep.top, keep.bottom)};
}

double text_start(const Text& text, double run_width) {
  switch (text.anchor) {
    case TextAnchor::middle:
      return text.at.x - run_width / 2;
    case TextAnchor::end:
      return text.at.x - run_width;
    case TextAnchor::start:
      break;
  }
  return text.at.x;
}

}  // namespace potential
