// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_replies.hpp"

#include <algorithm>
#include <utility>

namespace potential {

namespace {

// No terminal is that large: numbers are held here rather than overflowed.
constexpr int largest_parameter = 1000000;

// Every byte that is not a digit ends a number, so "62;;4" gives {62, 0, 4}; the caller passes
// digits and semicolons only.
std::vector<int> parameters(std::string_view text) {
  std::vector<int> numbers;
  int number = 0;
  bool digits = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      // Capping at each digit keeps the product within int: at most 1000000 * 10 + 9.
      number = std::min(number * 10 + (c - '0'), largest_parameter);
      digits = true;
    } else {
      numbers.push_back(digits ? number : 0);
      number = 0;
      digits = false;
    }
  }
  // No separator follows the last number, so it is added here; empty text gives {0}, not an empty
  // list.
  numbers.push_back(digits ? number : 0);
  return numbers;
}

}  // namespace

std::vector<std::vector<int>> reply_sequences(std::string_view received, std::string_view start,
                                              char final) {
  std::vector<std::vector<int>> found;
  for (std::size_t at = received.find(start); at != std::string_view::npos;
       at = received.find(start, at + 1)) {
    const std::size_t body = at + start.size();
    // A reply cut off before its final byte gives npos and is skipped. With reply_start, a private
    // reply stops at once at its '?', so it is not taken for a plain one.
    const std::size_t end = received.find_first_not_of("0123456789;", body);
    if (end != std::string_view::npos && received[end] == final) {
      found.push_back(parameters(received.substr(body, end - body)));
    }
  }
  return found;
}

// Empty until the closing 'c' has arrived, which is what keeps exchange reading through
// replies_complete. Of several replies the first counts.
std::optional<std::vector<int>> device_attributes(std::string_view received) {
  std::vector<std::vector<int>> attributes = reply_sequences(received, private_reply_start, 'c');
  if (attributes.empty()) {
    return std::nullopt;
  }
  return std::move(attributes.front());
}

std::vector<std::string_view> control_strings(std::string_view received,
                                              std::string_view introducer) {
  constexpr std::string_view dcs = "\x1bP";
  constexpr std::string_view st = "\x1b\\";
  std::vector<std::string_view> found;
  for (std::size_t at = received.find(dcs); at != std::string_view::npos;
       at = received.find(dcs, at + 1)) {
    const std::size_t body = at + dcs.size();
    if (received.substr(body).starts_with(introducer)) {
      const std::size_t text = body + introducer.size();
      const std::size_t end = received.find(st, text);
      // Without its ST the string may still be arriving, so it is left out.
      if (end != std::string_view::npos) {
        found.push_back(received.substr(text, end - text));
      }
    }
  }
  return found;
}

}  // namespace potential
