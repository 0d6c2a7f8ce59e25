// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/number_text.hpp"

#include <charconv>
#include <string>

namespace potential {

// Every number here goes through std::to_chars, which writes as the C
// locale does whatever the process's locale is: the toolkit sets the
// locale from the environment at its start, and printf would then write
// "2,5" in the window where the text graphs say "2.5".

std::string round_trip_text(double value) {
  // Without a precision, to_chars writes the shortest form that round-trips.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string readable_number(double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string points_as_text(std::span<const double> x, std::span<const double> y, char separator) {
  std::string text;
  const std::size_t count = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < count; ++i) {
    text += round_trip_text(x[i]);
    text += separator;
    text += round_trip_text(y[i]);
    text += '\n';
  }
  return text;
}

std::string sample_readout(int index, double x, double y) {
  return "i = " + std::to_string(index) + "   x = " + readable_number(x) +
         "   y = " + readable_number(y);
}

std::string pointer_readout(double x, double y) {
  return "pointer " + readable_number(x) + ", " + readable_number(y);
}

std::string mark_label(char letter, double x, double y) {
  return std::string(1, letter) + " (" + readable_number(x) + ", " + readable_number(y) + ")";
}

std::string mark_difference(double dx, double dy) {
  std::string text = "B \u2212 A: \u0394x = " + readable_number(dx) +
                     "   \u0394y = " + readable_number(dy) + "   ";
  text += dx != 0.0 ? "slope = " + readable_number(dy / dx) : "no slope: \u0394x is 0";
  return text;
}

}  // namespace potential
