// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/number_text.hpp"

#include <charconv>
#include <cstdio>

namespace potential {

std::string round_trip_text(double value) {
  // Without a precision, to_chars writes the shortest form that round-trips.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string points_as_text(std::span<const double> x, std::span<const double> y) {
  std::string text;
  const std::size_t count = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < count; ++i) {
    text += round_trip_text(x[i]);
    text += '\t';
    text += round_trip_text(y[i]);
    text += '\n';
  }
  return text;
}

std::string sample_readout(int index, double x, double y) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "i = %d   x = %.6g   y = %.6g", index, x, y);
  return buffer;
}

std::string pointer_readout(double x, double y) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "pointer %.6g, %.6g", x, y);
  return buffer;
}

}  // namespace potential
