// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

// Samples pinned on the plot, as labelled marks that are part of the graph
// (the scene draws them, and images carry them). Two at most, A and B, as
// two cursors on an oscilloscope; with both, their difference is read out.
class SampleMarks {
 public:
  explicit SampleMarks(const PlotSamples& samples) : samples_(samples) {}

  // Pins the sample as a mark: A, the older, and B, the newer. With both
  // in use the new one is B and the one that was B is A now; a sample
  // already marked is unpinned instead, the other mark then being A.
  void toggle(int sample);
  void clear();

  // The marked samples, A first; -1 for a mark not in use.
  const MarkedSamples& samples() const { return marks_; }
  bool empty() const { return marks_[0] < 0 && marks_[1] < 0; }
  // "B − A: Δx = 0.2   Δy = 0.5   slope = 2.5" with both marks; empty
  // otherwise.
  std::string differenceText() const;

 private:
  const PlotSamples& samples_;
  MarkedSamples marks_{-1, -1};  // A, the older, before B
};

}  // namespace potential
