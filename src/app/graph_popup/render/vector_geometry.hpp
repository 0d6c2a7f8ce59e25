// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

// What SVG and PDF files share of the scene's shapes: lines cut to what a
// page can show, so that no number a file holds is huge however deep the
// view is zoomed, and where a line of text starts.
namespace potential {

// The rectangle a primitive's shapes are kept within: its clip, or the
// page where it has none, widened by `reach` (half a stroke, a marker's
// size) and a pixel, so that nothing visible is cut.
PixelRect kept_area(const PlotScene& scene, const ScenePrimitive& primitive, double reach);

// A line as a file draws it: its points, a NaN point between pieces, and
// whether its last point joins its first.
struct KeptLine {
  std::vector<PixelPoint> points;
  bool closed = false;
};

// The polyline's pieces cut to `keep`. A closed one stays closed where it
// lies whole within; else its closing segment becomes part of the line.
// Points that are not finite break it.
KeptLine kept_polyline(const Polyline& line, const PixelRect& keep);

// The fine curve's line thinned to what each pixel column shows
// (plotting/column_thinning.hpp), cut to `keep`.
std::vector<PixelPoint> kept_fine_curve(const FineCurve& curve, const PixelRect& keep);

// A box's rectangle cut to `keep`, so that a box far out of a zoomed view
// writes modest numbers: only its edges off the page move.
PixelRect kept_rect(const PixelRect& rect, const PixelRect& keep);

// Where a text of that run's width starts along its baseline.
double text_start(const Text& text, double run_width);

}  // namespace potential
