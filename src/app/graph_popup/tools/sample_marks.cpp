// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/sample_marks.hpp"

#include "app/graph_popup/plotting/number_text.hpp"

namespace potential {

// A is always the older mark and B the newer, so that B − A keeps its
// sign: a mark pinned with both in use drops A, B becomes A, and the new
// one B; unpinning A leaves B as the older, A.
void SampleMarks::toggle(int sample) {
  if (sample < 0 || static_cast<std::size_t>(sample) >= samples_.size()) {
    return;
  }
  if (marks_[0] == sample || marks_[1] == sample) {
    marks_ = marks_[0] == sample ? MarkedSamples{marks_[1], -1} : MarkedSamples{marks_[0], -1};
    return;
  }
  if (marks_[0] < 0) {
    marks_[0] = sample;
  } else if (marks_[1] < 0) {
    marks_[1] = sample;
  } else {
    marks_ = {marks_[1], sample};
  }
}

void SampleMarks::clear() {
  marks_ = {-1, -1};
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
