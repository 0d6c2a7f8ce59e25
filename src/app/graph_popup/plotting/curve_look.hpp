// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>

#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// How the curve is drawn, chosen by what it costs, so that any data draws
// in bounded time at any size.
enum class CurveLook {
  // Smoothed and wide, as one polyline: the look of a profile. The
  // painter strokes the polyline as one outline, whose cost grows much
  // faster than its length where it crosses itself (a hundred points in a
  // zigzag took 5.7 s at 3840 × 2160).
  smooth_polyline,
  // Smoothed and wide, segment by segment: each segment is a plain
  // quadrilateral, so the cost grows with the length drawn (about 50 ns a
  // pixel of length).
  smooth_segments,
  // One pixel wide without smoothing, thinned to what each pixel column
  // can show: a cost bounded by the plot's size, whatever the data.
  fine_line,
};

// Samples are marked, and the line smoothed, only up to this many points:
// beyond, markers would hide the line.
inline constexpr std::size_t most_smooth_samples = 2000;

// A smooth polyline while its length is at most this many times the plot's
// width and height together (a profile's is about 1.3); segment by segment
// while it is at most this many pixels long (about 0.4 s to draw).
inline constexpr double smooth_polyline_crossings = 3;
inline constexpr double smooth_segments_length = 1e5;

// The length of the line through the points within `rect`, in pixels;
// NaN points break it and add nothing. What lies outside costs the painter
// nothing, so a zoomed-in profile keeps its look.
double visible_length(std::span<const PixelPoint> points, const PixelRect& rect);

// The look for a curve of `samples` points whose line is `length` pixels
// long on a plot `width` × `height` pixels.
CurveLook curve_look(std::size_t samples, double length, double width, double height);

}  // namespace potential
