// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/x_setup.hpp"

#include <charconv>

#include "app/graph_popup/probes/x_wire.hpp"

namespace potential {

namespace {

using x_wire::padded;
using x_wire::u16;
using x_wire::u32;

// Reads an X server's answer to a new connection and judges what a window could be drawn on there.
// parse_x_setup turns the raw bytes into an XSetupAnswer, whose screens toolkit_draws_on can then
// judge and describe_screen_format can put into words. xft_dpi_setting stands apart from these and
// searches resource text. Nothing is kept between calls.
constexpr std::uint8_t true_color = 4;

// Trims the end only, so the padding after the server's text goes while line breaks inside it
// stay.
std::string server_words(std::span<const std::uint8_t> text) {
  std::string words(text.begin(), text.end());
  while (!words.empty() && (words.back() == '\0' || words.back() == '\n' || words.back() == ' ' ||
                            words.back() == '\r' || words.back() == '\t')) {
    words.pop_back();
  }
  return words;
}

const char* visual_class_name(std::uint8_t visual_class) {
  static const char* const names[] = {"StaticGray",  "GrayScale", "StaticColor",
                                      "PseudoColor", "TrueColor", "DirectColor"};
  return visual_class < std::size(names) ? names[visual_class] : "unknown";
}

}  // namespace

std::optional<XSetupAnswer> parse_x_setup(std::span<const std::uint8_t> reply) {
  // The size is tested first so that u16 never reads past a short reply. The length must then
  // match exactly: a count of 2 at offset 6 means 8 + 2 * 4 = 16 bytes.
  if (reply.size() < 8 || reply.size() != 8 + std::size_t{u16(reply, 6)} * 4) {
    return std::nullopt;
  }
  XSetupAnswer answer;
  switch (reply[0]) {
    case 0:  // failed: the reason's length is in the header
      if (8 + std::size_t{reply[1]} > reply.size()) {
        return std::nullopt;
      }
      answer.reason = server_words(reply.subspan(8, reply[1]));
      return answer;
    case 2:  // authenticate: the rest is the reason
      answer.status = XSetupAnswer::Status::authenticate;
      answer.reason = server_words(reply.subspan(8));
      return answer;
    case 1:
      break;
    default:
      return std::nullopt;
  }
  answer.status = XSetupAnswer::Status::accepted;
  if (reply.size() < 40) {
    return std::nullopt;
  }
  const std::size_t vendor_length = u16(reply, 24);
  const std::size_t screen_count = reply[28];
  const std::size_t format_count = reply[29];
  // An 18-byte vendor name takes 20 bytes padded, so with 7 formats the first screen starts at 40
  // + 20 + 56 = 116.
  std::size_t at = 40 + padded(vendor_length) + 8 * format_count;
  for (std::size_t s = 0; s < screen_count; ++s) {
    if (at + 40 > reply.size()) {
      return std::nullopt;
    }
    XScreenFormat screen;
    screen.root = u32(reply, at);
    const std::uint32_t root_visual = u32(reply, at + 32);
    screen.root_depth = reply[at + 38];
    const std::size_t depth_count = reply[at + 39];
    at += 40;
    for (std::size_t d = 0; d < depth_count; ++d) {
      if (at + 8 > reply.size()) {
        return std::nullopt;
      }
      const std::size_t visual_count = u16(reply, at + 2);
      at += 8;
      // Checked for the whole list at once, so the loop below can read each 24-byte visual without
      // a test of its own.
      if (at + 24 * visual_count > reply.size()) {
        return std::nullopt;
      }
      for (std::size_t v = 0; v < visual_count; ++v, at += 24) {
        // The screen gives only its root visual's id, so the class comes from the matching entry;
        // without a match it stays 0, which toolkit_draws_on turns down.
        if (u32(reply, at) == root_visual) {
          screen.root_visual_class = reply[at + 4];
        }
      }
    }
    answer.screens.push_back(screen);
  }
  return answer;
}

bool toolkit_draws_on(const XScreenFormat& screen) {
  return screen.root_visual_class == true_color &&
         (screen.root_depth == 15 || screen.root_depth == 16 || screen.root_depth == 24 ||
          screen.root_depth == 30 || screen.root_depth == 32);
}

std::string describe_screen_format(const XScreenFormat& screen) {
  return "a screen of depth " + std::to_string(screen.root_depth) + " (" +
         visual_class_name(screen.root_visual_class) + ")";
}

// A later line replaces an earlier one unless its value is blank: 96, then 120, then a blank give
// 120.
std::optional<std::string> xft_dpi_setting(std::string_view resources) {
  constexpr std::string_view key = "Xft.dpi:\t";
  std::optional<std::string> setting;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    if (line.starts_with(key)) {
      std::string_view value = line.substr(key.size());
      const std::size_t first = value.find_first_not_of(" \t");
      // A blank value is handled apart because substr throws when asked to start at npos.
      value = first == std::string_view::npos
                  ? std::string_view()
                  : value.substr(first, value.find_last_not_of(" \t") - first + 1);
      // Judged where the toolkit starts, which reads it as a number.
      if (!value.empty()) {
        setting = std::string(value);
      }
    }
    // After a last line without a break, end + 1 would wrap to 0 and the loop would never finish.
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
  }
  return setting;
}

}  // namespace potential
