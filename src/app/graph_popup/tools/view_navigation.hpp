// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"
#include "app/graph_popup/plotting/view_history.hpp"
#include "app/graph_popup/scene/plot_frame.hpp"

namespace potential {

// Which axes a gesture moves: both inside the axes, one over its own strip
// outside them.
struct AxisChoice {
  bool x = true;
  bool y = true;

  bool any() const { return x || y; }
  bool operator==(const AxisChoice&) const = default;
};

// The frame a view is drawn in, at the shell's size: where its axes stand
// depends on the view, whose tick labels set the margins.
using FrameOf = std::function<PlotFrame(const PlotView&)>;

// What the plot shows, and the views looked at before. Every change of
// view goes through here, by command, drag or wheel, and is kept as the
// plot can draw it (drawable); each settled view is a step in the history.
// A view settles after the input that changed it, except while a mouse
// button is held: a drag is one step, taken at its end. Pixels are device
// pixels of the frame the plot is drawn in.
class ViewNavigation {
 public:
  // Shows the samples fitted, on linear scales, which starts the history;
  // pixels map to values through the frames `frame_of` lays out.
  ViewNavigation(const PlotSamples& samples, FrameOf frame_of);

  const PlotView& view() const { return view_; }
  const ViewHistory& history() const { return history_; }

  void fit();
  void back();
  void forward();
  void zoomAboutCentre(double factor);  // > 1 zooms in
  void pan(double x_fraction, double y_fraction);
  // The axis switched is fitted to the data on its new scale; the other
  // keeps its range.
  void setXScale(Scale scale);
  void setYScale(Scale scale);
  // Centres each axis whose range does not hold the point on it.
  void bringIntoView(double x, double y);
  // The view becomes what the box covers, its corners in any order.
  void zoomToBox(const PixelRect& box);
  // A turn of the wheel at a pixel: each notch away from the person
  // narrows the chosen axes about the pointer (tool_look::wheel_notch_share),
  // and the value under the pointer stays under it.
  void wheel(double notches, PixelPoint at, AxisChoice axes);

  // A drag of the view from a pixel: the data under the pointer stays under
  // it, along the chosen axes, as the pointer moves.
  void beginDrag(PixelPoint at, AxisChoice axes);
  void dragTo(PixelPoint at);
  void endDrag();
  bool dragging() const { return drag_.has_value(); }
  // Lets go of a drag under way: the view goes back to where it began.
  // False when no drag was under way.
  bool cancelDrag();

  // While a mouse button is held nothing settles; once none is, the view
  // settles.
  void setButtonsHeld(bool held);
  // The input that changed the view is over: the view is a step in the
  // history, unless a button is held.
  void settle();

 private:
  // A value of the plot on the axes' scales (scaled_value).
  struct ScaledPoint {
    double x;
    double y;
  };
  struct Drag {
    PlotView start;
    ScaledPoint held;  // what the press was on
    AxisChoice axes;
  };
  void show(const PlotView& view);
  ScaledPoint scaledAt(PixelPoint at) const;
  // The view moved along the chosen axes so that, in its own frame, `held`
  // lies at the pixel `at`.
  PlotView pinned(PlotView view, PixelPoint at, ScaledPoint held, AxisChoice axes) const;

  const PlotSamples& samples_;
  FrameOf frame_of_;
  PlotView view_;
  ViewHistory history_;
  std::optional<Drag> drag_;
  bool buttons_held_ = false;
};

}  // namespace potential
