// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/axis_ticks.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/plotting/round_ticks.hpp"

namespace potential {

namespace {

// Minor ticks split a step of 1 or 5 times a power of ten in five, one of 2
// in four: each minor step is then itself round.
int minor_divisions(double step) {
  const double mantissa = step / power_of_ten(static_cast<int>(std::floor(std::log10(step))));
  return std::fabs(mantissa - 2.0) < 0.5 ? 4 : 5;
}

AxisTicks linear_ticks(const Axis& axis, int max_ticks) {
  AxisTicks ticks;
  const RoundTicks round = round_ticks(axis.lower, axis.upper, max_ticks);
  if (round.values.empty() && !(round.step > 0)) {
    return ticks;
  }
  ticks.major = round.values;
  for (const double value : ticks.major) {
    ticks.labels.push_back(tick_label(value, round.step));
  }
  // Minor ticks from the step below the first major tick to the one after
  // the last, as multiples again, so that no error builds up; those within
  // the range are kept. Left out where a step is too fine for them to be
  // told apart from the major ticks.
  const int divisions = minor_divisions(round.step);
  const double minor_step = round.step / divisions;
  const double first = std::floor(axis.lower / round.step) * divisions;
  const double last = std::ceil(axis.upper / round.step) * divisions;
  if (!(last - first <= (max_ticks + 2) * divisions) || !(minor_step > 0)) {
    return ticks;
  }
  // Counted, so that no rounding can make the loop run long.
  const int count = static_cast<int>(last - first);
  for (int n = 0; n <= count; ++n) {
    const double k = first + n;
    if (std::fmod(k, divisions) == 0) {
      continue;
    }
    const double value = k * minor_step;
    if (value > axis.lower && value < axis.upper &&
        (ticks.minor.empty() || value > ticks.minor.back())) {
      ticks.minor.push_back(value);
    }
  }
  return ticks;
}

AxisTicks log_ticks(const Axis& axis, int max_ticks) {
  const double low = std::log10(axis.lower);
  const double high = std::log10(axis.upper);
  const double first = std::ceil(low - 1e-9);
  const double last = std::floor(high + 1e-9);
  if (!(last - first >= 1)) {
    return linear_ticks(axis, max_ticks);
  }
  // Every `every`th decade, so that there are at most max_ticks.
  const double every = std::max(1.0, std::ceil((last - first + 1) / max_ticks));
  AxisTicks ticks;
  // Decades are small whole numbers (a double's exponents), so that these
  // sums are exact.
  for (double decade = std::ceil(first / every) * every; decade <= last; decade += every) {
    const double value = power_of_ten(static_cast<int>(decade));
    if (value >= axis.lower && value <= axis.upper) {
      ticks.major.push_back(value);
      ticks.labels.push_back(readable_number(value));
    }
  }
  if (every == 1) {
    for (double decade = first - 1; decade <= last; ++decade) {
      const double base = power_of_ten(static_cast<int>(decade));
      for (int digit = 2; digit <= 9; ++digit) {
        const double value = digit * base;
        if (value > axis.lower && value < axis.upper) {
          ticks.minor.push_back(value);
        }
      }
    }
  }
  return ticks;
}

}  // namespace

AxisTicks axis_ticks(const Axis& axis, int max_ticks) {
  if (!(axis.upper > axis.lower) || !std::isfinite(axis.lower) || !std::isfinite(axis.upper)) {
    return {};
  }
  if (axis.scale == Scale::log && axis.lower > 0) {
    return log_ticks(axis, max_ticks);
  }
  return linear_ticks(axis, max_ticks);
}

}  // namespace potential
