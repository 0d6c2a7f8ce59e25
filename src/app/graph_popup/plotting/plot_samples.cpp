// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/plot_samples.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace potential {

// The longer array is cut to the shorter one's length. y_ takes its length from x_, which must
// therefore stay declared before it.
PlotSamples::PlotSamples(const GraphData& graph)
    : x_(graph.x.first(std::min(graph.x.size(), graph.y.size()))), y_(graph.y.first(x_.size())) {
  x_scale_ = y_scale_ = Scale::log;  // so that the first setScales works them out
  setScales(Scale::linear, Scale::linear);
}

// Everything derived from the scaled values is renewed with them; unchanged scales return at once,
// keeping the look-up and the blocks.
void PlotSamples::setScales(Scale x_scale, Scale y_scale) {
  if (x_scale == x_scale_ && y_scale == y_scale_ && scaled_x_.size() == size()) {
    return;
  }
  x_scale_ = x_scale;
  y_scale_ = y_scale;
  scaled_x_.resize(size());
  scaled_y_.resize(size());
  left_out_ = 0;
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < size(); ++i) {
    const double sx = scaled_value(x_[i], x_scale);
    const double sy = scaled_value(y_[i], y_scale);
    if (std::isnan(sx) || std::isnan(sy)) {
      // Both become NaN even if only one cannot be shown, which lets drawn() test x alone.
      scaled_x_[i] = scaled_y_[i] = none;
      ++left_out_;
    } else {
      scaled_x_[i] = sx;
      scaled_y_[i] = sy;
    }
  }
  // The look-up views the scaled arrays and was built from their old values, so it is dropped
  // until nearest() needs it.
  nearest_.reset();
  blocks_ = blocks_wanted_ ? SampleBlocks(scaled_x_, scaled_y_) : SampleBlocks();
}

PlotView PlotSamples::fittedView(Scale x_scale, Scale y_scale) const {
  return fitted(x_, y_, x_scale, y_scale);
}

// The axis maps must be for the current scales, as the look-up holds scaled values.
int PlotSamples::nearest(PixelPoint at, double reach, const AxisPixels& x_pixels,
                         const AxisPixels& y_pixels, const PixelRect& inside) const {
  if (!nearest_) {
    nearest_ = std::make_unique<NearestSample>(scaled_x_, scaled_y_);
  }
  return nearest_->find(at, reach, x_pixels, y_pixels, inside);
}

// The flag makes later calls of setScales rebuild the blocks too.
void PlotSamples::makeBlocks() {
  if (!blocks_wanted_) {
    blocks_wanted_ = true;
    blocks_ = SampleBlocks(scaled_x_, scaled_y_);
  }
}

}  // namespace potential
