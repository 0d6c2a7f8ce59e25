// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/plotting/axis_ticks.hpp"
#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"

namespace potential {

// Where a plot of a view stands in a picture of `width` × `height` device
// pixels at `scale` (device pixels to the look's pixels: a screen's device
// pixel ratio, twice that for a saved image, more for a terminal of large
// cells): the axes' area, with whole-pixel edges, and how each axis maps its
// scaled values onto it. The margins make room for the title and for the
// widest tick label of the view, so the area moves a little as the labels
// change with the view.
struct PlotFrame {
  int width = 0;
  int height = 0;
  double scale = 1;
  PixelRect axes{};  // the data's area: left, top, right, bottom edges
  PlotView view{};   // as drawn: the ranges the plot can draw
  AxisTicks x_ticks;
  AxisTicks y_ticks;
  AxisPixels x{};  // scaled x to device pixels, rightwards
  AxisPixels y{};  // scaled y to device pixels, upwards

  // A point of the data (unscaled) in device pixels; NaN where the scales
  // cannot show it.
  PixelPoint pixelOf(double x_value, double y_value) const;
  // The data's coordinates at a device pixel.
  double xAt(double pixel) const;
  double yAt(double pixel) const;
};

// A length of the look in device pixels.
inline double device_length(double look_length, double scale) {
  return look_length * scale;
}

// The frame for a plot with or without a title.
PlotFrame plot_frame(const PlotView& view, bool titled, int width, int height, double scale);

}  // namespace potential
