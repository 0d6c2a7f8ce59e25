// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The X protocol's wire as the probe speaks it: little-endian numbers (the
// byte order it asks the server for) and strings padded to four bytes.
namespace potential::x_wire {

inline std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

inline void put_padded(std::vector<std::uint8_t>& out, const char* data, std::size_t length) {
  out.insert(out.end(), data, data + length);
  out.resize(out.size() + (4 - length % 4) % 4, 0);
}

inline constexpr std::size_t padded(std::size_t length) {
  return (length + 3) / 4 * 4;
}

}  // namespace potential::x_wire
