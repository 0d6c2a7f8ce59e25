#pragma once

#include <cstddef>
#include <vector>

namespace potential {

// What the window shows of the data: both axes' ranges and scales.
struct PlotView {
  double x_lower;
  double x_upper;
  double y_lower;
  double y_upper;
  bool x_log;
  bool y_log;

  bool operator==(const PlotView&) const = default;
};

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
