// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/sample_marks.hpp"

#include "app/graph_popup/plotting/number_text.hpp"

namespace potential {

void SampleMarks::toggle(int sample) {
  if (sample < 0 || static_cast<std::size_t>(sample) >= samples_.size()) {
    return;
  }
  for (int& mark : marks_) {
    if (mark == sample) {
      mark = -1;
      return;
    }
  }
  const int into = marks_[0] < 0 ? 0 : marks_[1] < 0 ? 1 : older_;
  marks_[static_cast<std::size_t>(into)] = sample;
  // The other mark is the older now, whichever was placed first.
  older_ = 1 - into;
}

void SampleMarks::clear() {
  marks_ = {-1, -1};
  older_ = 0;
}

std::string SampleMarks::differenceText() const {
  if (marks_[0] < 0 || marks_[1] < 0) {
    return "";
  }
  const auto a = static_cast<std::size_t>(marks_[0]);
  const auto b = static_cast<std::size_t>(marks_[1]);
  return mark_difference(samples_.x()[b] - samples_.x()[a], samples_.y()[b] - samples_.y()[a]);
}

}  // namespace potential
