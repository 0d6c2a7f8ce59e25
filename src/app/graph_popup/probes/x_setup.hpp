// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace potential {

// The parts of an X server's answer to a new connection that decide
// whether the window can be shown there.
struct XScreenFormat {
  std::uint32_t root = 0;
  std::uint8_t root_depth = 0;
  std::uint8_t root_visual_class = 0;  // StaticGray 0 … TrueColor 4, DirectColor 5
};

struct XSetupAnswer {
  enum class Status { refused, authenticate, accepted };
  Status status = Status::refused;
  std::string reason;  // the server's own words, when it did not accept
  std::vector<XScreenFormat> screens;
};

// Reads the server's setup reply (its header and the rest), sent in
// little-endian order as asked; none when it is malformed.
std::optional<XSetupAnswer> parse_x_setup(std::span<const std::uint8_t> reply);

// The toolkit draws its windows in memory as 15-, 16-, 24-, 30- or 32-bit
// true colour and copies them to the screen: a screen with a colour map
// (PseudoColor, DirectColor, grey) or fewer bits shows a blank or garbled
// window.
bool toolkit_draws_on(const XScreenFormat& screen);

// The screen's description for a message: "a screen of depth 8
// (PseudoColor)".
std::string describe_screen_format(const XScreenFormat& screen);

// The Xft.dpi that the toolkit would take from the X resources
// (RESOURCE_MANAGER): the last "Xft.dpi:<TAB>" line holding a whole number,
// as text; none when there is no such line.
std::optional<std::string> xft_dpi_setting(std::string_view resources);

}  // namespace potential
