// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process/printable_text.hpp"

namespace potential {

std::string printable_text(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      printable += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      printable += c;
    } else {
      printable += "\\x";
      printable += hex[byte >> 4];
      printable += hex[byte & 0x0f];
    }
  }
  return printable;
}

}  // namespace potential
