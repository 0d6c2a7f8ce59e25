// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/graph_popup/plotting/column_thinning.hpp"
#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"
#include "app/graph_popup/scene/carried_font.hpp"
#include "app/graph_popup/scene/colour.hpp"
#include "app/graph_popup/scene/plot_frame.hpp"

namespace potential {

// A plot laid out as a list of primitives in device pixels (x to the right,
// y downwards, pixel (i, j) covering [i, i + 1) × [j, j + 1)), which every
// surface draws the same way: the window's pixels, image files, terminal
// images, SVG and PDF. Nothing here knows how it is drawn.

struct Stroke {
  Rgba colour;
  double width;  // device pixels
};

// A line through the points in order; a NaN point breaks it. Joins are
// round and ends are cut square at the points (butt caps).
struct Polyline {
  std::vector<PixelPoint> points;
  Stroke stroke;
  bool closed = false;
};

// A rectangle filled, outlined, or both.
struct Box {
  PixelRect rect;
  std::optional<Rgba> fill;
  std::optional<Stroke> outline;  // centred on the rectangle's edges
};

// The same marker at each centre: circles or squares `size` across
// (outline centres), filled or not. Where `smooth` is false they are drawn
// without smoothing (many of them on a fine line would give a terminal's
// image thousands of shades).
struct Markers {
  enum class Shape { circle, square } shape;
  std::vector<PixelPoint> centres;
  double size;
  Stroke outline;
  std::optional<Rgba> fill;
  bool smooth = true;
};

// Where a text's anchor lies along its line.
enum class TextAnchor { start, middle, end };

// One line of text in a carried face, `at` on its baseline: the start, the
// middle or the end of the line, as `anchor` says. Surfaces that letter in
// another font (an SVG viewer without DejaVu Sans) keep the anchor where
// it is.
struct Text {
  std::string text;  // UTF-8
  PixelPoint at;
  TextAnchor anchor;
  double size;  // the em, in device pixels
  FontStyle style;
  Rgba colour;
};

// A curve of many samples drawn one device pixel wide without smoothing,
// no finer than each pixel column can show (plotting/column_thinning.hpp):
// raster surfaces set its pixels through a line mask, vector ones draw its
// thinned line. The samples are the plot's, scaled; `blocks` may be empty.
struct FineCurve {
  std::span<const double> x;
  std::span<const double> y;
  AxisPixels x_pixels;
  AxisPixels y_pixels;
  const SampleBlocks* blocks;
  Rgba colour;
};

struct ScenePrimitive {
  std::variant<Polyline, Box, Markers, Text, FineCurve> shape;
  std::optional<PixelRect> clip;  // where it may draw, if not everywhere
};

// The plot's marks, A and B: each a sample, or -1.
using MarkedSamples = std::array<int, 2>;

// What a scene shows: the samples on the view's scales, the view, the
// picture's size and scale, and the decorations the window adds.
struct SceneRequest {
  std::string_view title;
  PlotView view;
  int width;
  int height;
  double scale = 1;
  bool grid = true;
  MarkedSamples marks{-1, -1};
  // The window's transient decorations, drawn on their own layer.
  int readout = -1;                     // the sample circled
  std::optional<PixelRect> zoom_box{};  // the box being dragged, device pixels
};

// The two layers: the graph (everything that belongs to it, which images
// and files carry) and what the window shows over it while the person works
// (the readout's ring, the zoom box), drawn over a kept picture of the
// graph alone.
struct PlotScene {
  int width = 0;
  int height = 0;
  double scale = 1;
  Rgba background{255, 255, 255};
  PlotFrame frame;
  std::vector<ScenePrimitive> graph;
  std::vector<ScenePrimitive> overlay;
};

// Lays the plot out: `samples` on the view's scales (the caller sets them,
// setScales), the view as the plot can draw it (drawable).
PlotScene plot_scene(const PlotSamples& samples, const SceneRequest& request);

// The pixels a primitive may touch, its clip included, widened by a pixel
// for smoothing: what must be drawn again to take it away.
PixelRect primitive_bounds(const ScenePrimitive& primitive);

}  // namespace potential
