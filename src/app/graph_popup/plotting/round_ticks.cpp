#include "app/graph_popup/plotting/round_ticks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace potential {

namespace {

// How many multiples of step lie in [lower, upper].
double ticks_in(double lower, double upper, double step) {
  return std::floor(upper / step) - std::ceil(lower / step) + 1.0;
}

}  // namespace

double round_tick_step(double lower, double upper, int max_ticks) {
  const double span = upper - lower;
  max_ticks = std::max(max_ticks, 2);
  if (!(span > 0.0) || !std::isfinite(span)) {
    return 1.0;
  }
  // Start a decade below the rough step and take the first round step that
  // fits; at most a few tries.
  const double decade = std::pow(10.0, std::floor(std::log10(span / max_ticks)) - 1.0);
  for (double scale = decade;; scale *= 10.0) {
    for (double mantissa : {1.0, 2.0, 5.0}) {
      const double step = mantissa * scale;
      if (ticks_in(lower, upper, step) <= max_ticks) {
        return step;
      }
    }
  }
}

RoundTicks round_ticks(double lower, double upper, int max_ticks) {
  RoundTicks ticks{round_tick_step(lower, upper, max_ticks), {}};
  if (!(upper > lower) || !std::isfinite(upper - lower)) {
    return ticks;
  }
  // Multiples of the step, not a running sum, so that errors do not build up.
  for (double n = std::ceil(lower / ticks.step); n <= std::floor(upper / ticks.step); n += 1.0) {
    ticks.values.push_back(n * ticks.step);
  }
  return ticks;
}

std::string tick_label(double value, double step) {
  if (std::fabs(value) < step * 1e-9) {
    return "0";  // not "-0", nor 1e-17 left over from n * step
  }
  char buffer[32];
  const double magnitude = std::max(std::fabs(value), step);
  if (step < 1e-4 || magnitude >= 1e7) {
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
  }
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string label = buffer;
  if (label.find('.') != std::string::npos) {
    label.erase(label.find_last_not_of('0') + 1);
    if (label.back() == '.') {
      label.pop_back();
    }
  }
  return label;
}

}  // namespace potential
