// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/view_history.hpp"

namespace potential {

// Keeps the views in a list with a position in it; recording cuts off whatever lies past the
// position, so the new view ends the list.
void ViewHistory::record(const PlotView& view) {
  if (view == current()) {
    return;
  }
  views_.resize(at_ + 1);
  views_.push_back(view);
  ++at_;
}

const PlotView& ViewHistory::back() {
  if (canGoBack()) {
    --at_;
  }
  return current();
}

const PlotView& ViewHistory::forward() {
  if (canGoForward()) {
    ++at_;
  }
  return current();
}

}  // namespace potential
