// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "app/graph_popup/plotting/plot_view.hpp"

namespace potential {

// The views a person has looked at, in order, to go back and forward
// through, as in a browser: a new view after going back drops the views
// that were ahead of it.
class ViewHistory {
 public:
  explicit ViewHistory(const PlotView& first) : views_{first} {}

  const PlotView& current() const { return views_[at_]; }
  // Records a view the window now shows; the same view again is no step.
  void record(const PlotView& view);
  bool canGoBack() const { return at_ > 0; }
  bool canGoForward() const { return at_ + 1 < views_.size(); }
  // The view to show; the history stays where it is at either end.
  const PlotView& back();
  const PlotView& forward();

 private:
  std::vector<PlotView> views_;
  std::size_t at_ = 0;
};

}  // namespace potential
