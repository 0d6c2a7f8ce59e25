// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/column_thinning.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace potential {

namespace {

bool is_break(PixelPoint point) {
  return std::isnan(point.x);
}

}  // namespace

void ColumnThinning::addOther(PixelPoint point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
    endRun();
    if (!out_.empty() && !is_break(out_.back())) {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      out_.push_back({nan, nan});
    }
    return;
  }
  const double column = std::floor(point.x);
  if (in_run_ && column == column_) {
    extendRun(point);  // a column beyond 2^53, where column + 1 is the column
    return;
  }
  endRun();
  in_run_ = true;
  column_ = column;
  count_ = 1;
  first_ = last_ = lowest_ = highest_ = {point, 0};
}

void ColumnThinning::addAll(std::span<const double> x, std::span<const double> y,
                            const AxisPixels& x_pixels, const AxisPixels& y_pixels) {
  // The run in locals, which the compiler keeps in registers: members it
  // would store at every point, since the samples' arrays might hold them.
  bool in_run = in_run_;
  double column = column_;
  long count = count_;
  Seen last = last_;
  Seen lowest = lowest_;
  Seen highest = highest_;
  const std::size_t size = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < size; ++i) {
    const PixelPoint point{x_pixels.pixel(x[i]), y_pixels.pixel(y[i])};
    if (in_run && point.x >= column && point.x < column + 1.0 && std::isfinite(point.y)) {
      const Seen seen{point, count++};
      last = seen;
      if (point.y < lowest.point.y) {
        lowest = seen;
      }
      if (point.y > highest.point.y) {
        highest = seen;
      }
      continue;
    }
    in_run_ = in_run;
    column_ = column;
    count_ = count;
    last_ = last;
    lowest_ = lowest;
    highest_ = highest;
    addOther(point);
    in_run = in_run_;
    column = column_;
    count = count_;
    last = last_;
    lowest = lowest_;
    highest = highest_;
  }
  in_run_ = in_run;
  column_ = column;
  count_ = count;
  last_ = last;
  lowest_ = lowest;
  highest_ = highest;
}

void ColumnThinning::endRun() {
  if (!in_run_) {
    return;
  }
  in_run_ = false;
  out_.push_back(first_.point);
  Seen earlier = lowest_;
  Seen later = highest_;
  if (later.order < earlier.order) {
    std::swap(earlier, later);
  }
  // The extremes that are neither end, each once, in the order they came.
  const auto between_ends = [this](const Seen& seen) {
    return seen.order > 0 && seen.order < last_.order;
  };
  if (between_ends(earlier)) {
    out_.push_back(earlier.point);
  }
  if (later.order != earlier.order && between_ends(later)) {
    out_.push_back(later.point);
  }
  if (last_.order > 0) {
    out_.push_back(last_.point);
  }
}

void ColumnThinning::finish() {
  endRun();
  if (!out_.empty() && is_break(out_.back())) {
    out_.pop_back();
  }
}

}  // namespace potential
