// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/view_navigation.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/tools/tool_look.hpp"

namespace potential {

namespace {

PlotView drawable_view(const PlotView& view) {
  return {potential::drawable(view.x), potential::drawable(view.y)};
}

// An axis moved by `by` on its scale: in units on a linear axis, in
// natural logarithms on a log one.
Axis shifted(const Axis& axis, double by) {
  return panned(axis,
                by / (scaled_value(axis.upper, axis.scale) - scaled_value(axis.lower, axis.scale)));
}

// A new view's margins may differ from the old one's by a few pixels; a
// few rounds bring the value held back under the pointer to a hundredth of
// a pixel, unless its labels flip between two widths.
constexpr int pinning_rounds = 4;
constexpr double pinned_within = 0.01;  // pixels

}  // namespace

ViewNavigation::ViewNavigation(const PlotSamples& samples, FrameOf frame_of)
    : samples_(samples),
      frame_of_(std::move(frame_of)),
      view_(drawable_view(samples.fittedView(Scale::linear, Scale::linear))),
      history_(view_) {}

void ViewNavigation::show(const PlotView& view) {
  view_ = drawable_view(view);
}

void ViewNavigation::settle() {
  if (!buttons_held_) {
    history_.record(view_);
  }
}

void ViewNavigation::setButtonsHeld(bool held) {
  const bool released = buttons_held_ && !held;
  buttons_held_ = held;
  if (released) {
    settle();
  }
}

void ViewNavigation::fit() {
  show(samples_.fittedView(view_.x.scale, view_.y.scale));
}

void ViewNavigation::back() {
  if (history_.canGoBack()) {
    show(history_.back());
  }
}

void ViewNavigation::forward() {
  if (history_.canGoForward()) {
    show(history_.forward());
  }
}

void ViewNavigation::zoomAboutCentre(double factor) {
  show(zoomed(view_, factor));
}

void ViewNavigation::pan(double x_fraction, double y_fraction) {
  show(panned(view_, x_fraction, y_fraction));
}

void ViewNavigation::setXScale(Scale scale) {
  show({samples_.fittedView(scale, view_.y.scale).x, view_.y});
}

void ViewNavigation::setYScale(Scale scale) {
  show({view_.x, samples_.fittedView(view_.x.scale, scale).y});
}

void ViewNavigation::bringIntoView(double x, double y) {
  PlotView view = view_;
  if (!contains(view.x, x)) {
    view.x = centred(view.x, x);
  }
  if (!contains(view.y, y)) {
    view.y = centred(view.y, y);
  }
  if (view != view_) {
    show(view);
  }
}

ViewNavigation::ScaledPoint ViewNavigation::scaledAt(PixelPoint at) const {
  const PlotFrame frame = frame_of_(view_);
  return {frame.x.scaled(at.x), frame.y.scaled(at.y)};
}

PlotView ViewNavigation::pinned(PlotView view, PixelPoint at, ScaledPoint held,
                                AxisChoice axes) const {
  for (int round = 0; round < pinning_rounds; ++round) {
    const PlotFrame frame = frame_of_(view);
    const bool x_off = axes.x && std::fabs(frame.x.pixel(held.x) - at.x) > pinned_within;
    const bool y_off = axes.y && std::fabs(frame.y.pixel(held.y) - at.y) > pinned_within;
    if (!x_off && !y_off) {
      break;
    }
    if (x_off) {
      view.x = shifted(view.x, held.x - frame.x.scaled(at.x));
    }
    if (y_off) {
      view.y = shifted(view.y, held.y - frame.y.scaled(at.y));
    }
    view = drawable_view(view);
  }
  return view;
}

void ViewNavigation::zoomToBox(const PixelRect& box) {
  const PlotFrame frame = frame_of_(view_);
  const double x1 = frame.xAt(std::min(box.left, box.right));
  const double x2 = frame.xAt(std::max(box.left, box.right));
  const double y1 = frame.yAt(std::max(box.top, box.bottom));
  const double y2 = frame.yAt(std::min(box.top, box.bottom));
  show({{std::min(x1, x2), std::max(x1, x2), view_.x.scale},
        {std::min(y1, y2), std::max(y1, y2), view_.y.scale}});
}

void ViewNavigation::wheel(double notches, PixelPoint at, AxisChoice axes) {
  const double factor = std::pow(1 / tool_look::wheel_notch_share, notches);
  if (!std::isfinite(factor) || factor <= 0 || !axes.any()) {
    return;  // a turn beyond what a double can zoom by
  }
  const PlotFrame frame = frame_of_(view_);
  const ScaledPoint held{frame.x.scaled(at.x), frame.y.scaled(at.y)};
  PlotView view = view_;
  if (axes.x) {
    view.x = zoomed_about(view.x, factor, frame.xAt(at.x));
  }
  if (axes.y) {
    view.y = zoomed_about(view.y, factor, frame.yAt(at.y));
  }
  show(pinned(drawable_view(view), at, held, axes));
}

void ViewNavigation::beginDrag(PixelPoint at, AxisChoice axes) {
  drag_ = Drag{view_, scaledAt(at), axes};
}

// Moved from where the drag began, not from the last move, so that the
// data under the pointer stays under it however many moves there are.
void ViewNavigation::dragTo(PixelPoint at) {
  if (drag_) {
    show(pinned(drag_->start, at, drag_->held, drag_->axes));
  }
}

void ViewNavigation::endDrag() {
  drag_.reset();
}

bool ViewNavigation::cancelDrag() {
  if (!drag_) {
    return false;
  }
  show(drag_->start);
  drag_.reset();
  return true;
}

}  // namespace potential
