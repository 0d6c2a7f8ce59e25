// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/image_protocol.hpp"

#include <array>
#include <charconv>

#include "app/graph_popup/terminal/iterm_protocol.hpp"
#include "app/graph_popup/terminal/kitty_protocol.hpp"
#include "app/graph_popup/terminal/sixel_protocol.hpp"

namespace potential {

std::span<const ImageProtocol* const> image_protocols() {
  // Static because the returned span only points at this array, which has to outlive the call.
  static const std::array<const ImageProtocol*, 3> protocols = {
      &kitty_protocol(), &iterm_protocol(), &sixel_protocol()};
  return protocols;
}

bool hand_over_whole(const std::string& image, ImagePartSink& sink) {
  if (image.empty()) {
    return false;
  }
  // The sink's answer is not passed on: true here means the image was made, even if the sink
  // refused it.
  sink.take(image);
  return true;
}

std::string base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Four digits for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Without the casts, a byte from 0x80 up would be negative where char is signed, and its sign
    // bits would spill over the group's higher bytes.
    const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                           (left > 1 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                           (left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0);
    text += digits[(group >> 18) & 63];
    text += digits[(group >> 12) & 63];
    // Padding stands in for missing bytes: the single byte "M" (77) gives digits 19 and 16, so
    // "TQ==".
    text += left > 1 ? digits[(group >> 6) & 63] : '=';
    text += left > 2 ? digits[group & 63] : '=';
  }
  return text;
}

void append_number(std::string& text, long number) {
  // A 64-bit long takes at most 20 characters with its sign, so to_chars cannot run out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

}  // namespace potential
