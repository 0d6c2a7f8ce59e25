// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/vector_numbers.hpp"

#include <charconv>
#include <cmath>

namespace potential {

// Prints the number into a stack buffer, trims it there and appends what is left, so the text
// already in `out` stays as it was.
void append_number(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    value = 0;
  }
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) {
    out += '0';  // beyond any page: the callers cut their shapes to it first
    return;
  }
  const char* end = result.ptr;
  const char* point =
      std::char_traits<char>::find(buffer, static_cast<std::size_t>(end - buffer), '.');
  // Without a point the zeros are digits that count: "100" stays, while "2.500" becomes "2.5" and
  // "3.000" becomes "3".
  if (point != nullptr) {
    while (end[-1] == '0') {
      --end;
    }
    if (end[-1] == '.') {
      --end;
    }
  }
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text == "-0") {
    text = "0";
  }
  out += text;
}

}  // namespace potential
