// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/sample_readout.hpp"

#include <cstdlib>

#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/tools/tool_look.hpp"

namespace potential {

namespace {

// Chooses the sample to read out, from the pointer or from a cursor moved by keys, and words it.
// Moves and steps only set pointer_ and cursor_; refresh must follow to bring sample_ up to date.
PixelPoint on_device(PixelPoint logical, double ratio) {
  return {logical.x * ratio, logical.y * ratio};
}

}  // namespace

void SampleReadout::pointerAt(PixelPoint at) {
  pointer_ = at;
  cursor_ = -1;
}

void SampleReadout::pointerLeft() {
  pointer_.reset();
}

std::optional<int> SampleReadout::stepCursor(int steps) {
  const int count = static_cast<int>(samples_.size());
  int at = cursor_ >= 0 ? cursor_ : sample_;
  if (at < 0) {
    // Starts just outside the array, so the first step can land on an end sample.
    at = steps > 0 ? -1 : count;
  }
  const int direction = steps > 0 ? 1 : -1;
  // Only drawn samples use up a step: from 3, with 4 not drawn, one step on gives 5.
  for (int remaining = std::abs(steps); remaining > 0;) {
    const int next = at + direction;
    if (next < 0 || next >= count) {
      break;
    }
    at = next;
    if (samples_.drawn(static_cast<std::size_t>(at))) {
      --remaining;
    }
  }
  // The walk may have stopped on an undrawn sample at the end; the cursor then stays where it was.
  if (at < 0 || !samples_.drawn(static_cast<std::size_t>(at))) {
    return std::nullopt;
  }
  cursor_ = at;
  return at;
}

std::optional<int> SampleReadout::cursorToEnd(bool last) {
  // Both are cleared so that stepCursor starts from an end and not from the sample read out.
  cursor_ = -1;
  sample_ = -1;
  return stepCursor(last ? -1 : 1);
}

void SampleReadout::refresh(const PlotFrame& frame, double ratio) {
  // While the cursor is set the pointer is not consulted; pointerAt clears it.
  if (cursor_ >= 0) {
    sample_ = samples_.drawn(static_cast<std::size_t>(cursor_)) ? cursor_ : -1;
    return;
  }
  sample_ = pointer_
                ? samples_.nearest(on_device(*pointer_, ratio), tool_look::readout_reach * ratio,
                                   frame.x, frame.y, frame.axes)
                : -1;
}

std::string SampleReadout::sampleText() const {
  if (sample_ < 0) {
    return "";
  }
  const auto i = static_cast<std::size_t>(sample_);
  return sample_readout(sample_, samples_.x()[i], samples_.y()[i]);
}

std::string SampleReadout::pointerText(const PlotFrame& frame, double ratio) const {
  if (!pointer_) {
    return "";
  }
  // Over the axes' labels or the title the pointer is at no place of the
  // plot's.
  const PixelPoint at = on_device(*pointer_, ratio);
  if (!frame.axes.contains(at)) {
    return "";
  }
  return pointer_readout(frame.xAt(at.x), frame.yAt(at.y));
}

}  // namespace potential
