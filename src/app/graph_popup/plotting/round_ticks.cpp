// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/round_ticks.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace potential {

namespace {

// How many multiples of step lie in [lower, upper]; infinite or NaN when the
// step is too fine for the quotients to be represented.
double ticks_in(double lower, double upper, double step) {
  return std::floor(upper / step) - std::ceil(lower / step) + 1.0;
}

bool has_extent(double lower, double upper) {
  return std::isfinite(lower) && std::isfinite(upper) && upper > lower;
}

// The finest step worth labelling: sixteen units in the last place of the
// largest value, and at least the smallest double.
double finest_step(double lower, double upper) {
  const double magnitude = std::max(std::fabs(lower), std::fabs(upper));
  return std::max(magnitude * (16.0 * DBL_EPSILON), DBL_TRUE_MIN);
}

// Every power of ten a double can hold, and one beyond each end, read from
// their decimal form: the library's reading is correctly rounded on every
// platform.
constexpr int lowest_power = DBL_MIN_10_EXP - 17;  // below the smallest denormal
constexpr int highest_power = DBL_MAX_10_EXP + 1;

const std::array<double, highest_power - lowest_power + 1>& powers_of_ten() {
  static const auto powers = [] {
    std::array<double, highest_power - lowest_power + 1> table{};
    for (int exponent = lowest_power; exponent <= highest_power; ++exponent) {
      const std::string text = "1e" + std::to_string(exponent);
      double value = 0;
      const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
      if (read.ec == std::errc::result_out_of_range) {
        value = exponent < 0 ? 0.0 : HUGE_VAL;
      }
      table[static_cast<std::size_t>(exponent - lowest_power)] = value;
    }
    return table;
  }();
  return powers;
}

}  // namespace

double power_of_ten(int exponent) {
  if (exponent < lowest_power) {
    return 0.0;
  }
  if (exponent > highest_power) {
    return HUGE_VAL;
  }
  return powers_of_ten()[static_cast<std::size_t>(exponent - lowest_power)];
}

double round_tick_step(double lower, double upper, int max_ticks) {
  max_ticks = std::max(max_ticks, 2);
  if (!has_extent(lower, upper)) {
    return 1.0;
  }
  const double finest = finest_step(lower, upper);
  // The width over max_ticks, divided first so that it cannot overflow.
  const double rough = std::max(upper / max_ticks - lower / max_ticks, finest);
  // Start a decade below the rough step and take the first round step that
  // fits: a few tries, and never more than the decades of double.
  for (int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;
       exponent <= DBL_MAX_10_EXP; ++exponent) {
    const double scale = power_of_ten(exponent);
    for (double mantissa : {1.0, 2.0, 5.0}) {
      const double step = mantissa * scale;
      if (step >= finest && std::isfinite(step) && ticks_in(lower, upper, step) <= max_ticks) {
        return step;
      }
    }
  }
  return rough;  // not reached for finite ranges: 10^308 fits any of them
}

RoundTicks round_ticks(double lower, double upper, int max_ticks) {
  RoundTicks ticks{round_tick_step(lower, upper, max_ticks), {}};
  if (!has_extent(lower, upper)) {
    return ticks;
  }
  // Multiples of the step, not a running sum, so that errors do not build
  // up; counted, so that no rounding can make the loop run long.
  const double first = std::ceil(lower / ticks.step);
  const double last = std::floor(upper / ticks.step);
  for (int k = 0; k <= std::max(max_ticks, 2) && first + k <= last; ++k) {
    const double value = (first + k) * ticks.step;
    if (std::isfinite(value) && (ticks.values.empty() || value > ticks.values.back())) {
      ticks.values.push_back(value);
    }
  }
  return ticks;
}

std::string tick_label(double value, double step) {
  if (std::fabs(value) < step * 1e-9) {
    return "0";  // not "-0", nor 1e-17 left over from n * step
  }
  char buffer[48];
  const double magnitude = std::max(std::fabs(value), step);
  if (step < 1e-4 || magnitude >= 1e7) {
    // One significant digit for each decade between the value and the step.
    const int digits =
        static_cast<int>(std::floor(std::log10(magnitude)) - std::floor(std::log10(step))) + 1;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::general, std::clamp(digits, 3, 17));
    return std::string(buffer, written.ptr);
  }
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string label(buffer, written.ptr);
  if (label.find('.') != std::string::npos) {
    label.erase(label.find_last_not_of('0') + 1);
    if (label.back() == '.') {
      label.pop_back();
    }
  }
  return label;
}

}  // namespace potential
