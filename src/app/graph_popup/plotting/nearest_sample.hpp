// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// Which sample lies nearest to a point on the screen, found without looking
// at every sample: a pointer move over a million points must not scan them
// all. Built once for the samples as their scales space them (see
// scaled_value; NaN where a sample is not drawn), it answers for any view.
//
// Where the drawn samples come in x order, as a profile's do, the samples
// within reach lie in one stretch of the array, found by binary search.
// Otherwise they are sorted into a grid of buckets over their extent, a
// few samples to a bucket, and only the buckets within reach are looked in.
class NearestSample {
 public:
  NearestSample(std::span<const double> x, std::span<const double> y);

  // The drawn sample whose pixel lies nearest to `at` and at most `reach`
  // pixels from it, inside `inside`; the lowest index among equally near
  // ones; -1 when there is none.
  int find(PixelPoint at, double reach, const AxisPixels& x_pixels, const AxisPixels& y_pixels,
           const PixelRect& inside) const;

  bool inXOrder() const { return in_x_order_; }

 private:
  struct Range {
    double lower;
    double upper;
  };
  // The scaled values whose pixels lie within `reach` of `pixel`, widened
  // by a little for rounding.
  static Range within_reach(double pixel, double reach, const AxisPixels& pixels);

  std::span<const double> x_;
  std::span<const double> y_;
  bool in_x_order_ = true;
  // In x order: the drawn samples' indices, their x ascending.
  std::vector<std::int32_t> drawn_;
  // Otherwise: the buckets, each a stretch of `bucketed_`.
  double x_lower_ = 0;
  double y_lower_ = 0;
  double x_per_bucket_ = 1;
  double y_per_bucket_ = 1;
  long buckets_wide_ = 0;
  long buckets_high_ = 0;
  std::vector<std::int32_t> bucket_start_;
  std::vector<std::int32_t> bucketed_;
};

}  // namespace potential
