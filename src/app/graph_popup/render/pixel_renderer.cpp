// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/pixel_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/graph_popup/render/fine_curve_pixels.hpp"
#include "app/graph_popup/render/glyph_shapes.hpp"
#include "app/graph_popup/render/polygons.hpp"
#include "app/graph_popup/render/raster_canvas.hpp"

namespace potential {

namespace {

// Farther than this from the picture nothing can reach into it, and no
// width or size is this large: a shape beyond it, or of such a size, is
// left out, so that no coordinate the rasteriser is given can overflow.
constexpr double far_away = 1e6;

// A width or size a shape can be drawn with.
bool drawable_length(double length) {
  return length >= 0 && length <= far_away;
}

PixelRect widened(const PixelRect& rect, double by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

PixelRect rect_of(const PixelArea& area) {
  return {double(area.left), double(area.top), double(area.right), double(area.bottom)};
}

bool finite(PixelPoint point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

// The parts of a line that come near `rect`, each a run of points: a NaN
// point (or any point not finite) breaks the line, and a segment that
// leaves the rectangle is cut at its edge, so that no point handed on lies
// far outside.
std::vector<std::vector<PixelPoint>> pieces_near(std::span<const PixelPoint> points,
                                                 const PixelRect& rect) {
  std::vector<std::vector<PixelPoint>> pieces;
  bool joined = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    PixelPoint from = points[i - 1];
    PixelPoint to = points[i];
    if (!finite(from) || !finite(to) || !clip_segment(from, to, rect)) {
      joined = false;
      continue;
    }
    if (!joined || !(pieces.back().back() == from)) {
      pieces.emplace_back().push_back(from);
    }
    pieces.back().push_back(to);
    joined = to == points[i];
  }
  return pieces;
}

// A closed line is joined all round where every point is near: else it is
// drawn as the open line back to its start, cut where it leaves.
bool closed_whole(const Polyline& line, const PixelRect& near) {
  return line.closed && line.points.size() >= 3 &&
         std::all_of(line.points.begin(), line.points.end(),
                     [&near](const PixelPoint& point) { return near.contains(point); });
}

}  // namespace

PixelArea covered_area(const PixelRect& rect, int width, int height) {
  // Written so that NaN fails every test and leaves the area empty.
  if (!(rect.left < rect.right && rect.top < rect.bottom)) {
    return {0, 0, 0, 0};
  }
  const auto column = [width](double x) {
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(width)));
  };
  const auto row = [height](double y) {
    return static_cast<int>(std::clamp(y, 0.0, static_cast<double>(height)));
  };
  const PixelArea area{column(std::floor(rect.left)), row(std::floor(rect.top)),
                       column(std::ceil(rect.right)), row(std::ceil(rect.bottom))};
  return area.empty() ? PixelArea{0, 0, 0, 0} : area;
}

struct PixelRenderer::Caches {
  RasterCanvas canvas;
  GlyphShapes glyphs;
  FineCurvePixels fine_curve;
  Polygons polygons;
};

namespace {

// One primitive's shapes onto the canvas, within its clip.
class PrimitivePainter {
 public:
  PrimitivePainter(RasterCanvas& canvas, GlyphShapes& glyphs, FineCurvePixels& fine_curve,
                   Polygons& polygons, const PixelRect& clip)
      : canvas_(canvas),
        glyphs_(glyphs),
        fine_curve_(fine_curve),
        polygons_(polygons),
        clip_(clip) {}

  void operator()(const Polyline& line) {
    if (!drawable_length(line.stroke.width)) {
      return;
    }
    polygons_.clear();
    if (closed_whole(line, widened(clip_, far_away))) {
      add_stroke(polygons_, line.points, line.stroke.width, true);
    } else {
      std::vector<PixelPoint> points = line.points;
      if (line.closed && !points.empty()) {
        points.push_back(points.front());
      }
      // Cut a little way outside the clip, where neither cut ends nor
      // their joins can show.
      for (const auto& piece : pieces_near(points, widened(clip_, line.stroke.width + 2))) {
        add_stroke(polygons_, piece, line.stroke.width, false);
      }
    }
    canvas_.fill(polygons_, line.stroke.colour, clip_, true);
  }

  void operator()(const Box& box) {
    // A rectangle larger than the clip is cut down to it (with room for
    // the outline), which changes none of its pixels.
    const bool outlined = box.outline && box.outline->width > 0;
    if (outlined && !drawable_length(box.outline->width)) {
      return;
    }
    const double room = (outlined ? box.outline->width : 0) + 2;
    const PixelRect near = widened(clip_, room);
    const PixelRect rect{
        std::clamp(std::min(box.rect.left, box.rect.right), near.left, near.right),
        std::clamp(std::min(box.rect.top, box.rect.bottom), near.top, near.bottom),
        std::clamp(std::max(box.rect.left, box.rect.right), near.left, near.right),
        std::clamp(std::max(box.rect.top, box.rect.bottom), near.top, near.bottom)};
    if (box.fill) {
      polygons_.clear();
      add_rectangle(polygons_, rect);
      canvas_.fill(polygons_, *box.fill, clip_, true);
    }
    if (outlined) {
      const double half = box.outline->width / 2;
      polygons_.clear();
      add_frame(polygons_, widened(rect, half), widened(rect, -half));
      canvas_.fill(polygons_, box.outline->colour, clip_, true);
    }
  }

  // Each marker whole, its inside and then its outline, before the next:
  // where they crowd, the later lies over the earlier.
  void operator()(const Markers& markers) {
    if (!drawable_length(markers.size) || !drawable_length(markers.outline.width)) {
      return;
    }
    const double radius = markers.size / 2;
    const double half = markers.outline.width / 2;
    const PixelRect near = widened(clip_, radius + half + 1);
    std::vector<PixelPoint> inside;
    std::vector<PixelPoint> outer;
    std::vector<PixelPoint> inner;
    if (markers.shape == Markers::Shape::circle) {
      inside = circle_points(radius);
      outer = circle_points(radius + half);
      inner = circle_points(radius - half);
    }
    for (const PixelPoint& centre : markers.centres) {
      if (!finite(centre) || !near.contains(centre)) {
        continue;
      }
      if (markers.fill) {
        polygons_.clear();
        if (markers.shape == Markers::Shape::circle) {
          add_shape(polygons_, inside, centre);
        } else {
          add_rectangle(polygons_, square(centre, radius));
        }
        canvas_.fill(polygons_, *markers.fill, clip_, markers.smooth);
      }
      if (half > 0) {
        polygons_.clear();
        if (markers.shape == Markers::Shape::circle) {
          add_shape(polygons_, outer, centre);
          add_shape(polygons_, inner, centre, true);
        } else {
          add_frame(polygons_, square(centre, radius + half), square(centre, radius - half));
        }
        canvas_.fill(polygons_, markers.outline.colour, clip_, markers.smooth);
      }
    }
  }

  void operator()(const Text& text) {
    if (!drawable_length(text.size) || !widened(clip_, far_away).contains(text.at)) {
      return;
    }
    polygons_.clear();
    glyphs_.addText(polygons_, text);
    canvas_.fill(polygons_, text.colour, clip_, true);
  }

  void operator()(const FineCurve& curve) {
    const PixelArea area = covered_area(clip_, canvas_.width(), canvas_.height());
    canvas_.setPixels(fine_curve_.of(curve, area), curve.colour);
  }

 private:
  static PixelRect square(PixelPoint centre, double half) {
    return {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
  }

  RasterCanvas& canvas_;
  GlyphShapes& glyphs_;
  FineCurvePixels& fine_curve_;
  Polygons& polygons_;
  PixelRect clip_;
};

}  // namespace

PixelRenderer::PixelRenderer() : caches_(std::make_unique<Caches>()) {}
PixelRenderer::~PixelRenderer() = default;

void PixelRenderer::drawGraph(const PlotScene& scene, PictureView target) {
  Rgba background = scene.background;
  background.a = 255;  // a plot is opaque
  caches_->canvas.attach(target, {0, 0, target.width, target.height});
  caches_->canvas.fillArea({0, 0, target.width, target.height}, background);
  draw(scene.graph, target);
}

void PixelRenderer::draw(std::span<const ScenePrimitive> primitives, PictureView target,
                         std::optional<PixelArea> area) {
  const PixelArea whole{0, 0, target.width, target.height};
  const PixelArea limit = area ? intersection(*area, whole) : whole;
  if (limit.empty()) {
    return;
  }
  Caches& caches = *caches_;
  caches.canvas.attach(target, limit);
  for (const ScenePrimitive& primitive : primitives) {
    // Where it may draw: its clip, within the target (the canvas keeps to
    // the limit).
    PixelRect clip = rect_of(whole);
    if (primitive.clip) {
      clip = {std::max(clip.left, primitive.clip->left), std::max(clip.top, primitive.clip->top),
              std::min(clip.right, primitive.clip->right),
              std::min(clip.bottom, primitive.clip->bottom)};
    }
    if (!(clip.left < clip.right && clip.top < clip.bottom)) {
      continue;
    }
    std::visit(
        PrimitivePainter(caches.canvas, caches.glyphs, caches.fine_curve, caches.polygons, clip),
        primitive.shape);
  }
}

std::optional<Picture> draw_scene(const PlotScene& scene, bool with_overlay) {
  try {
    std::optional<Picture> picture = Picture::make(scene.width, scene.height);
    if (!picture) {
      return std::nullopt;
    }
    PixelRenderer renderer;
    renderer.drawGraph(scene, picture->view());
    if (with_overlay) {
      renderer.draw(scene.overlay, picture->view());
    }
    return picture;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace potential
