// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/nearest_sample.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace potential {

namespace {

// A few samples to a bucket: fewer buckets cost more samples looked at,
// more cost memory and buckets looked in.
constexpr double samples_a_bucket = 4;
// Holds the grid to 4096 × 4096, or 16,777,216 buckets, so that a bucket's number fits the 32-bit
// integers the constructor keeps it in.
constexpr long most_buckets_a_side = 4096;

// Infinities pass; only NaN is turned away, since it would fail the order test in the constructor.
bool drawn(double x, double y) {
  return !std::isnan(x) && !std::isnan(y);
}

// The bucket along one axis, clamped to 0 .. count - 1. With lower 0, per_bucket 2.5 and count 4,
// the value 10 gives 4 and goes into bucket 3, so the topmost sample still has a bucket. The
// negated test also sends NaN to 0, before a cast that would be undefined for it.
long bucket_of(double value, double lower, double per_bucket, long count) {
  const double at = std::floor((value - lower) / per_bucket);
  if (!(at >= 0)) {
    return 0;
  }
  return at >= static_cast<double>(count) ? count - 1 : static_cast<long>(at);
}

}  // namespace

// One pass gathers the drawn samples' indices, their extent and whether x ever falls; only when it
// does are the indices moved into buckets. The spans are kept, not copied, so the arrays must
// outlive this object and stay unchanged.
NearestSample::NearestSample(std::span<const double> x, std::span<const double> y) : x_(x), y_(y) {
  const std::size_t count = std::min(x.size(), y.size());
  double previous = -std::numeric_limits<double>::infinity();
  double x_upper = -std::numeric_limits<double>::infinity();
  double y_upper = x_upper;
  x_lower_ = y_lower_ = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    if (!drawn(x[i], y[i])) {
      continue;
    }
    // Compared with the last drawn sample, so a gap does not break the order, nor do equal x.
    in_x_order_ = in_x_order_ && x[i] >= previous;
    previous = x[i];
    drawn_.push_back(static_cast<std::int32_t>(i));
    x_lower_ = std::min(x_lower_, x[i]);
    x_upper = std::max(x_upper, x[i]);
    y_lower_ = std::min(y_lower_, y[i]);
    y_upper = std::max(y_upper, y[i]);
  }
  if (in_x_order_ || drawn_.empty()) {
    in_x_order_ = true;
    return;
  }

  // As many buckets as the samples need, square in the samples' extent.
  const long side =
      std::clamp(static_cast<long>(
                     std::ceil(std::sqrt(static_cast<double>(drawn_.size()) / samples_a_bucket))),
                 1L, most_buckets_a_side);
  // For 1000 samples, 250 buckets are wanted; the root, 15.8, rounds up to 16 a side.
  buckets_wide_ = buckets_high_ = side;
  // Halved before the difference, so that an extent beyond the largest
  // double stays finite; a flat extent gets one bucket's width of 1.
  const auto per_bucket = [side](double lower, double upper) {
    const double width = (upper / 2 - lower / 2) * 2;
    return width > 0 && std::isfinite(width / static_cast<double>(side))
               ? width / static_cast<double>(side)
               : 1.0;
  };
  x_per_bucket_ = per_bucket(x_lower_, x_upper);
  y_per_bucket_ = per_bucket(y_lower_, y_upper);

  // Counting sort into buckets, each bucket's samples in array order.
  std::vector<std::int32_t> bucket(drawn_.size());
  // Each bucket's count goes one place up, so that the running sum leaves its start at b and its
  // end at b + 1: counts 2, 0, 3 become 0, 2, 2, 5.
  bucket_start_.assign(static_cast<std::size_t>(side * side + 1), 0);
  for (std::size_t k = 0; k < drawn_.size(); ++k) {
    const std::size_t i = static_cast<std::size_t>(drawn_[k]);
    const long column = bucket_of(x[i], x_lower_, x_per_bucket_, side);
    const long row = bucket_of(y[i], y_lower_, y_per_bucket_, side);
    bucket[k] = static_cast<std::int32_t>(row * side + column);
    ++bucket_start_[static_cast<std::size_t>(bucket[k]) + 1];
  }
  for (std::size_t b = 1; b < bucket_start_.size(); ++b) {
    bucket_start_[b] += bucket_start_[b - 1];
  }
  bucketed_.resize(drawn_.size());
  // The next free place in each bucket, advanced in a copy because find needs the starts intact.
  std::vector<std::int32_t> filled(bucket_start_.begin(), bucket_start_.end() - 1);
  for (std::size_t k = 0; k < drawn_.size(); ++k) {
    bucketed_[static_cast<std::size_t>(filled[static_cast<std::size_t>(bucket[k])]++)] = drawn_[k];
  }
  drawn_.clear();
  drawn_.shrink_to_fit();
}

// On a reversed axis the higher pixel has the lower value, hence the swap: with lower 0, start 100
// and -10 pixels a unit, pixel 50 and reach 5 give 5.5 and 4.5, returned as 4.5 to 5.5.
NearestSample::Range NearestSample::within_reach(double pixel, double reach,
                                                 const AxisPixels& pixels) {
  double lower = pixels.scaled(pixel - reach);
  double upper = pixels.scaled(pixel + reach);
  if (lower > upper) {
    std::swap(lower, upper);
  }
  const double slack = (upper - lower) * 1e-9;
  return {lower - slack, upper + slack};
}

int NearestSample::find(PixelPoint at, double reach, const AxisPixels& x_pixels,
                        const AxisPixels& y_pixels, const PixelRect& inside) const {
  const double reach_squared = reach * reach;
  int nearest = -1;
  double nearest_distance = std::numeric_limits<double>::infinity();
  // Ranges and buckets only pick candidates; the true distance is measured here, in pixels and
  // squared. Buckets are not visited in index order, so ties must compare indices.
  const auto consider = [&](std::int32_t i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const PixelPoint pixel{x_pixels.pixel(x_[k]), y_pixels.pixel(y_[k])};
    if (!inside.contains(pixel)) {
      return;
    }
    const double dx = pixel.x - at.x;
    const double dy = pixel.y - at.y;
    const double distance = dx * dx + dy * dy;
    if (distance <= reach_squared &&
        (distance < nearest_distance || (distance == nearest_distance && i < nearest))) {
      nearest = i;
      nearest_distance = distance;
    }
  };

  const Range x_range = within_reach(at.x, reach, x_pixels);
  if (in_x_order_) {
    const auto by_x = [this](std::int32_t i, double value) {
      return x_[static_cast<std::size_t>(i)] < value;
    };
    auto i = std::lower_bound(drawn_.begin(), drawn_.end(), x_range.lower, by_x);
    for (; i != drawn_.end() && x_[static_cast<std::size_t>(*i)] <= x_range.upper; ++i) {
      consider(*i);
    }
    return nearest;
  }

  const Range y_range = within_reach(at.y, reach, y_pixels);
  // A range wholly above the extent is let through: it clamps to the last buckets, whose samples
  // then fail the distance test.
  if (!(x_range.upper >= x_lower_ && y_range.upper >= y_lower_)) {
    return -1;  // wholly below the samples' extent (or not a number)
  }
  // The same function and widths that placed the samples, so none within the ranges can lie
  // outside these buckets.
  const long first_column = bucket_of(x_range.lower, x_lower_, x_per_bucket_, buckets_wide_);
  const long last_column = bucket_of(x_range.upper, x_lower_, x_per_bucket_, buckets_wide_);
  const long first_row = bucket_of(y_range.lower, y_lower_, y_per_bucket_, buckets_high_);
  const long last_row = bucket_of(y_range.upper, y_lower_, y_per_bucket_, buckets_high_);
  for (long row = first_row; row <= last_row; ++row) {
    for (long column = first_column; column <= last_column; ++column) {
      const std::size_t b = static_cast<std::size_t>(row * buckets_wide_ + column);
      for (std::int32_t k = bucket_start_[b]; k < bucket_start_[b + 1]; ++k) {
        consider(bucketed_[static_cast<std::size_t>(k)]);
      }
    }
  }
  return nearest;
}

}  // namespace potential
