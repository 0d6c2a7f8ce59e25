// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace potential {

// How the replies a terminal sends begin: control sequences, and the
// private ones (CSI ?) its device attributes and XTSMGRAPHICS answer in.
inline constexpr std::string_view reply_start = "\x1b[";
inline constexpr std::string_view private_reply_start = "\x1b[?";

// The parameters of each control sequence in `received` that begins with
// `start` and ends in `final`, in order: "\x1b[?62;4c" -> {62, 4}. An
// empty parameter is 0; a number no terminal sends is held at a million.
std::vector<std::vector<int>> reply_sequences(std::string_view received, std::string_view start,
                                              char final);

// The primary device attributes' numbers (the terminal's class first),
// where they came.
std::optional<std::vector<int>> device_attributes(std::string_view received);

// The text of each device control string in `received` that begins with
// `introducer` after the DCS, up to its end (ST): "\x1bP>|XTerm(388)\x1b\\"
// with ">|" gives "XTerm(388)".
std::vector<std::string_view> control_strings(std::string_view received,
                                              std::string_view introducer);

}  // namespace potential
