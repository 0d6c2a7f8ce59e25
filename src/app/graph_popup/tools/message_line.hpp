// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace potential {

// The line under the readout: what the last action did (saved, copied, or
// why not), which stays until the next action begins, then what is so
// all the while: the marks' difference and the samples a log scale leaves
// out.
class MessageLine {
 public:
  // Every command, press and wheel turn begins an action: the last one's
  // message has been read.
  void beginAction() { message_.clear(); }
  void show(std::string message) { message_ = std::move(message); }
  const std::string& message() const { return message_; }

  // The line: the message, the marks' difference and the note on what is
  // left out, those that are not empty, three spaces apart.
  std::string text(std::string_view difference, std::string_view left_out) const;

 private:
  std::string message_;
};

// "1 sample is left out: the log scale cannot show zero, negative or
// infinite values.", or so many "samples are"; empty for none.
std::string left_out_text(int left_out);

}  // namespace potential
