// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/scene/plot_frame.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/scene/font_face.hpp"
#include "app/graph_popup/scene/plot_look.hpp"

namespace potential {

namespace {

// An axis carries fewer ticks where it is short, so that its labels never
// run into each other: about one per this many pixels of the look.
constexpr double x_pixels_a_tick = 60;
// Labels beside the y axis stack by their height, which is less than the width the x axis has to
// leave.
constexpr double y_pixels_a_tick = 30;

// The division drops the fraction, so 250 pixels at 60 a tick ask for 4. Even the shortest axis
// asks for 2.
int ticks_for(double length, double pixels_a_tick) {
  return std::clamp(static_cast<int>(length / pixels_a_tick), 2, plot_look::max_ticks);
}

// With no labels the width is 0, and the margin keeps only its fixed parts.
double widest(const std::vector<std::string>& labels, double size) {
  double width = 0;
  for (const std::string& label : labels) {
    width = std::max(width, FontFace::carried(FontStyle::regular).width(label, size));
  }
  return width;
}

// Undoes a natural logarithm, so a log axis hands back the value itself and not its exponent.
double unscaled(double scaled, Scale scale) {
  return scale == Scale::log ? std::exp(scaled) : scaled;
}

}  // namespace

// The value goes to the axis's scale first and to pixels second; xAt and yAt take the same two
// steps backwards.
PixelPoint PlotFrame::pixelOf(double x_value, double y_value) const {
  return {x.pixel(scaled_value(x_value, view.x.scale)),
          y.pixel(scaled_value(y_value, view.y.scale))};
}

double PlotFrame::xAt(double pixel) const {
  return unscaled(x.scaled(pixel), view.x.scale);
}

double PlotFrame::yAt(double pixel) const {
  return unscaled(y.scaled(pixel), view.y.scale);
}

PlotFrame plot_frame(const PlotView& view, bool titled, int width, int height, double scale) {
  namespace look = plot_look;
  PlotFrame frame;
  frame.width = std::max(width, 1);
  frame.height = std::max(height, 1);
  // A NaN scale fails the comparison too and becomes 1.
  frame.scale = scale > 0 ? scale : 1;
  const double s = frame.scale;
  // From here on the adjusted view is used, not the argument, so that ticks, pixels and later
  // lookups agree on one range.
  frame.view = {drawable(view.x), drawable(view.y)};
  // Dividing by the scale keeps the tick count the same on a denser picture: 1200 pixels at scale
  // 2 ask for as many as 600 at scale 1.
  frame.x_ticks = axis_ticks(frame.view.x, ticks_for(frame.width / s, x_pixels_a_tick));
  frame.y_ticks = axis_ticks(frame.view.y, ticks_for(frame.height / s, y_pixels_a_tick));

  const FontFace& labels = FontFace::carried(FontStyle::regular);
  const double label_size = look::label_size * s;
  const double outside_ticks = (look::tick_length_out + look::tick_label_padding) * s;
  double top = look::least_margin * s;
  if (titled) {
    const double title_line = FontFace::carried(FontStyle::bold).lineHeight(look::title_size * s);
    top += (2 * look::title_room + look::title_gap) * s + title_line;
  }
  // The left margin depends on the widest y label, so the y ticks have to be made before it.
  const double left =
      look::outer_padding * s + widest(frame.y_ticks.labels, label_size) + outside_ticks;
  const double bottom =
      frame.height - (outside_ticks + labels.lineHeight(label_size) + look::outer_padding * s);
  const double right = frame.width - look::least_margin * s;

  // Whole pixels, and never less than a pixel's extent however small the
  // picture: the axes then map finitely.
  PixelRect& axes = frame.axes;
  // Left is rounded up and right down, so rounding never eats into the margins. Left stops at
  // width - 1, which leaves room for the pixel that right needs beyond it: a picture one pixel
  // wide gets axes from 0 to 1.
  axes.left = std::clamp(std::ceil(left), 0.0, frame.width - 1.0);
  axes.right = std::clamp(std::floor(right), axes.left + 1, double(frame.width));
  axes.top = std::clamp(std::round(top), 0.0, frame.height - 1.0);
  axes.bottom = std::clamp(std::round(bottom), axes.top + 1, double(frame.height));
  frame.x = axis_pixels(frame.view.x, axes.left, axes.right - axes.left, false);
  // Pixel rows count downwards, so the y axis starts at the bottom edge and runs up.
  frame.y = axis_pixels(frame.view.y, axes.bottom, axes.bottom - axes.top, true);
  return frame;
}

}  // namespace potential
