// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/scene/plot_frame.hpp"

namespace potential {

// The readout: the sample the pointer is near, or the one the keys moved
// the sample cursor to, and the pointer's own plot coordinates while it is
// inside the axes. The pointer is kept in the shell's logical pixels; a
// frame in device pixels and the device pixel ratio place it on the plot.
class SampleReadout {
 public:
  explicit SampleReadout(const PlotSamples& samples) : samples_(samples) {}

  // The pointer moved: it reads out again, in place of the cursor.
  void pointerAt(PixelPoint at);
  // The pointer left the plot.
  void pointerLeft();
  const std::optional<PixelPoint>& pointer() const { return pointer_; }

  // The sample cursor, in array order over the samples drawn: `steps` on
  // from the sample read out (from an end when there is none), or to the
  // first or last; it stays at the ends. The sample it moved to, or
  // nothing where nothing is drawn that way.
  std::optional<int> stepCursor(int steps);
  std::optional<int> cursorToEnd(bool last);

  // Works the sample out again, after any change: the cursor's while the
  // keys moved it last and it is drawn, else the drawn sample nearest the
  // pointer within tool_look::readout_reach and inside the axes.
  void refresh(const PlotFrame& frame, double ratio);

  // The sample read out, or -1.
  int sample() const { return sample_; }
  // "i = 50   x = 0.5   y = 2.5"; empty for none.
  std::string sampleText() const;
  // "pointer 0.51, 2.49"; empty while the pointer is not inside the axes.
  std::string pointerText(const PlotFrame& frame, double ratio) const;

 private:
  const PlotSamples& samples_;
  std::optional<PixelPoint> pointer_;
  int cursor_ = -1;
  int sample_ = -1;
};

}  // namespace potential
