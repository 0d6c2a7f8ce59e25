// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/column_thinning.hpp"
#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/plotting/nearest_sample.hpp"
#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"

namespace potential {

// A graph's samples as a plot draws them on the scales of its view: each
// sample's coordinates as the scales space them (scaled_value), NaN where
// either cannot be shown (not finite, or not positive on a log axis), how
// many that leaves out, and what finds the sample nearest to a pixel. It
// views the graph's arrays, which outlive it.
class PlotSamples {
 public:
  explicit PlotSamples(const GraphData& graph);

  std::size_t size() const { return x_.size(); }
  std::span<const double> x() const { return x_; }
  std::span<const double> y() const { return y_; }

  Scale xScale() const { return x_scale_; }
  Scale yScale() const { return y_scale_; }
  // Works the scaled values out again where the scales differ from now.
  void setScales(Scale x_scale, Scale y_scale);

  std::span<const double> scaledX() const { return scaled_x_; }
  std::span<const double> scaledY() const { return scaled_y_; }
  // Whether sample i is drawn on the current scales.
  bool drawn(std::size_t i) const { return i < size() && !std::isnan(scaled_x_[i]); }
  int leftOut() const { return left_out_; }

  // The view that holds every sample the scales can show, with a margin.
  PlotView fittedView(Scale x_scale, Scale y_scale) const;

  // The drawn sample whose pixel lies nearest to `at`, at most `reach`
  // pixels from it, inside `inside`; the lowest index among equally near
  // ones; -1 for none. It looks at the samples near `at` only.
  int nearest(PixelPoint at, double reach, const AxisPixels& x_pixels, const AxisPixels& y_pixels,
              const PixelRect& inside) const;

  // The blocks that let a fine line of many samples be drawn again
  // quickly: empty until made, and made again on a change of scales. A
  // window makes them; an image drawn once is not worth the pass.
  void makeBlocks();
  const SampleBlocks& blocks() const { return blocks_; }

 private:
  std::span<const double> x_;
  std::span<const double> y_;
  Scale x_scale_ = Scale::linear;
  Scale y_scale_ = Scale::linear;
  std::vector<double> scaled_x_;
  std::vector<double> scaled_y_;
  int left_out_ = 0;
  bool blocks_wanted_ = false;
  SampleBlocks blocks_;
  // Built at the first look-up after a change of scales.
  mutable std::unique_ptr<NearestSample> nearest_;
};

}  // namespace potential
