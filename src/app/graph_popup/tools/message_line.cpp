// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/message_line.hpp"

namespace potential {

// Joins the parts of the message line that have text, and words the note on samples left out. The
// gap goes in only once the line has text, so an empty message leaves no leading spaces.
std::string MessageLine::text(std::string_view difference, std::string_view left_out) const {
  std::string line;
  for (const std::string_view part : {std::string_view(message_), difference, left_out}) {
    if (!part.empty()) {
      line.append(line.empty() ? "" : "   ").append(part);
    }
  }
  return line;
}

std::string left_out_text(int left_out) {
  constexpr std::string_view why =
      " left out: the log scale cannot show zero, negative or infinite values.";
  // Zero or less gives an empty string, which text() then skips.
  if (left_out <= 0) {
    return "";
  }
  const std::string count =
      left_out == 1 ? "1 sample is" : std::to_string(left_out) + " samples are";
  return count + std::string(why);
}

}  // namespace potential
