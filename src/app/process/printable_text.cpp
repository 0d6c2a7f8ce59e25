// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process/printable_text.hpp"

namespace potential {

// Two independent scans over bytes, neither keeping state between calls: one builds an escaped
// copy, the other stops at the first malformed sequence.
std::string printable_text(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string printable;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xe9 would be negative, and its shifted value would
    // index before the table.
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

bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The sequence's length, and the range its second byte must lie in,
    // which is what rules out the overlong forms, the surrogates and what
    // lies beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      // After e0, a second byte below a0 would encode less than U+0800, which fits in two bytes;
      // after ed, one above 9f would reach U+D800, the first surrogate.
      low = lead == 0xe0 ? 0xa0 : 0x80;
      high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      low = lead == 0xf0 ? 0x90 : 0x80;
      high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
      return false;
    }
    // Keeps text[i + k] in bounds: e2 82 at the end leaves 2 bytes where 3 are needed.
    if (text.size() - i < length) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

}  // namespace potential
