// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/column_thinning.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace potential {

namespace {

bool is_break(PixelPoint point) {
  return std::isnan(point.x);
}

}  // namespace

void ColumnThinning::add(PixelPoint point) {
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
    const Seen seen{point, count_++};
    last_ = seen;
    if (point.y < lowest_.point.y) {
      lowest_ = seen;
    }
    if (point.y > highest_.point.y) {
      highest_ = seen;
    }
    return;
  }
  endRun();
  in_run_ = true;
  column_ = column;
  count_ = 1;
  first_ = last_ = lowest_ = highest_ = {point, 0};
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
