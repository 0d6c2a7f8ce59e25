// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/polygons.hpp"

#include <cmath>

namespace potential {

void Polygons::close() {
  const std::size_t start = ends.empty() ? 0 : ends.back();
  if (points.size() - start < 3) {
    points.resize(start);
    return;
  }
  ends.push_back(points.size());
}

namespace {

struct Vector {
  double x;
  double y;
};

Vector operator+(Vector a, Vector b) {
  return {a.x + b.x, a.y + b.y};
}
Vector operator-(Vector a) {
  return {-a.x, -a.y};
}
Vector operator*(Vector a, double k) {
  return {a.x * k, a.y * k};
}
double dot(Vector a, Vector b) {
  return a.x * b.x + a.y * b.y;
}
double cross(Vector a, Vector b) {
  return a.x * b.y - a.y * b.x;
}
double length(Vector a) {
  return std::sqrt(dot(a, a));
}
PixelPoint moved(PixelPoint p, Vector by) {
  return {p.x + by.x, p.y + by.y};
}
Vector between(PixelPoint from, PixelPoint to) {
  return {to.x - from.x, to.y - from.y};
}

// The arc from offset `a` to offset `b` (both `radius` long) about
// `centre`, the shorter way, its inner points only: halved again and again
// until each chord lies within `flatness` of the arc.
void add_arc_between(Polygons& out, PixelPoint centre, Vector a, Vector b, double radius,
                     int depth = 0) {
  const Vector middle = (a + b) * 0.5;
  const double reach = length(middle);
  if (radius - reach <= flatness || reach == 0 || depth > 16) {
    return;
  }
  const Vector on_arc = middle * (radius / reach);
  add_arc_between(out, centre, a, on_arc, radius, depth + 1);
  out.add(moved(centre, on_arc));
  add_arc_between(out, centre, on_arc, b, radius, depth + 1);
}

// One side of a stroke: the points moved `half` to the left of the line
// (the side a quarter turn from its direction), joined round on the outer
// side of each bend; on the inner side the two edges meet where they
// cross, or, where the segments are too short for that, pass through the
// joint, which the non-zero rule fills the same.
class StrokeSide {
 public:
  StrokeSide(Polygons& out, double half) : out_(out), half_(half) {}

  void start(PixelPoint at, Vector direction) { out_.add(moved(at, offset(direction))); }
  void end(PixelPoint at, Vector direction) { out_.add(moved(at, offset(direction))); }

  void join(PixelPoint at, Vector in, Vector out) {
    const Vector a = offset(in);
    const Vector b = offset(out);
    const double turn = cross(in, out);
    const double along = dot(in, out);
    if (turn == 0 && along > 0) {  // straight on
      out_.add(moved(at, a));
      return;
    }
    if (turn > 0) {  // turning towards this side: the inner one
      const double meet = half_ * half_ + dot(a, b);
      const double reach_along = meet > 0 ? half_ * std::abs(cross(a, b)) / meet : INFINITY;
      if (reach_along <= std::min(length(in), length(out))) {
        out_.add(moved(at, (a + b) * (half_ * half_ / meet)));
      } else {
        out_.add(moved(at, a));
        out_.add(at);
        out_.add(moved(at, b));
      }
      return;
    }
    // The outer side: round, by way of the point straight out from the
    // bend, so that even a turn right back is flattened the short way.
    const Vector apart = unit(in) + -unit(out);
    const Vector tip = apart * (half_ / length(apart));
    out_.add(moved(at, a));
    add_arc_between(out_, at, a, tip, half_);
    out_.add(moved(at, tip));
    add_arc_between(out_, at, tip, b, half_);
    out_.add(moved(at, b));
  }

 private:
  Vector offset(Vector direction) const {
    return Vector{-direction.y, direction.x} * (half_ / length(direction));
  }
  static Vector unit(Vector v) { return v * (1 / length(v)); }

  Polygons& out_;
  double half_;
};

// The points with repeats left out, so that every segment has a direction.
std::vector<PixelPoint> distinct_points(std::span<const PixelPoint> points, bool closed) {
  std::vector<PixelPoint> kept;
  kept.reserve(points.size());
  for (const PixelPoint& point : points) {
    if (kept.empty() || !(point == kept.back())) {
      kept.push_back(point);
    }
  }
  if (closed && kept.size() > 1 && kept.front() == kept.back()) {
    kept.pop_back();
  }
  return kept;
}

// Along the points and back, the ends cut square: one polygon round the
// whole line.
void add_open_stroke(StrokeSide& side, Polygons& out, const std::vector<PixelPoint>& p) {
  const std::size_t n = p.size();
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass walks the line backwards, so its left is the line's
    // right.
    const auto at = [&](std::size_t i) { return pass == 0 ? p[i] : p[n - 1 - i]; };
    side.start(at(0), between(at(0), at(1)));
    for (std::size_t i = 1; i + 1 < n; ++i) {
      side.join(at(i), between(at(i - 1), at(i)), between(at(i), at(i + 1)));
    }
    side.end(at(n - 1), between(at(n - 2), at(n - 1)));
  }
  out.close();
}

// Round both ways, each side a polygon of its own: they run opposite ways,
// so the non-zero rule fills the band between them.
void add_closed_stroke(StrokeSide& side, Polygons& out, const std::vector<PixelPoint>& p) {
  const std::size_t n = p.size();
  for (int pass = 0; pass < 2; ++pass) {
    const auto at = [&](std::size_t i) { return pass == 0 ? p[i % n] : p[n - 1 - i % n]; };
    for (std::size_t i = 0; i < n; ++i) {
      side.join(at(i), between(at(i + n - 1), at(i)), between(at(i), at(i + 1)));
    }
    out.close();
  }
}

}  // namespace

void add_stroke(Polygons& out, std::span<const PixelPoint> points, double width, bool closed) {
  if (!(width > 0)) {
    return;
  }
  const std::vector<PixelPoint> kept = distinct_points(points, closed);
  StrokeSide side(out, width / 2);
  if (closed && kept.size() >= 3) {
    add_closed_stroke(side, out, kept);
  } else if (kept.size() >= 2) {
    add_open_stroke(side, out, kept);
  }
}

std::vector<PixelPoint> circle_points(double radius) {
  std::vector<PixelPoint> points;
  if (!(radius > 0)) {
    return points;
  }
  // A quarter from (r, 0) to (0, r), its chords halved until close enough;
  // the other quarters turned from it exactly.
  std::vector<Vector> quarter{{radius, 0}, {0, radius}};
  while (quarter.size() < 4097) {
    const Vector middle = (quarter[0] + quarter[1]) * 0.5;
    if (radius - length(middle) <= flatness) {
      break;
    }
    std::vector<Vector> finer;
    finer.reserve(quarter.size() * 2 - 1);
    for (std::size_t i = 0; i + 1 < quarter.size(); ++i) {
      const Vector half_way = (quarter[i] + quarter[i + 1]) * 0.5;
      finer.push_back(quarter[i]);
      finer.push_back(half_way * (radius / length(half_way)));
    }
    finer.push_back(quarter.back());
    quarter = std::move(finer);
  }
  quarter.pop_back();  // the next quarter's first point
  points.reserve(quarter.size() * 4);
  for (int turn = 0; turn < 4; ++turn) {
    for (Vector v : quarter) {
      for (int k = 0; k < turn; ++k) {
        v = {-v.y, v.x};
      }
      points.push_back({v.x, v.y});
    }
  }
  return points;
}

void add_shape(Polygons& out, std::span<const PixelPoint> shape, PixelPoint at, bool reversed) {
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const PixelPoint& p = shape[reversed ? shape.size() - 1 - i : i];
    out.add({at.x + p.x, at.y + p.y});
  }
  out.close();
}

void add_rectangle(Polygons& out, const PixelRect& rect) {
  out.add({rect.left, rect.top});
  out.add({rect.right, rect.top});
  out.add({rect.right, rect.bottom});
  out.add({rect.left, rect.bottom});
  out.close();
}

void add_frame(Polygons& out, const PixelRect& outer, const PixelRect& inner) {
  add_rectangle(out, outer);
  if (inner.right > inner.left && inner.bottom > inner.top) {
    out.add({inner.left, inner.top});
    out.add({inner.left, inner.bottom});
    out.add({inner.right, inner.bottom});
    out.add({inner.right, inner.top});
    out.close();
  }
}

}  // namespace potential
