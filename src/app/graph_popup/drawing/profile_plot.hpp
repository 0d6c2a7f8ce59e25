// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QVector>
#include <memory>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"

class QCPCurve;
class QCustomPlot;

namespace potential {

class NearestSample;
class ProfileCurve;

// One profile plotted as the window shows it and its images carry it: the
// title above the plot, round ticks, a light grid, and the points joined in
// array order with a marker at each sample. Axes are linear or
// logarithmic; what a view shows is always a range QCustomPlot can draw.
// Any number of points draws in bounded time: the curve is drawn no finer
// than the pixels can show (see plotting/curve_look.hpp).
class ProfilePlot {
 public:
  ProfilePlot(QCustomPlot& plot, const GraphData& graph);
  ~ProfilePlot();

  QCustomPlot& plot() const { return plot_; }
  QCPCurve* curve() const;
  const QVector<double>& x() const { return x_; }
  const QVector<double>& y() const { return y_; }

  // Whether sample i is drawn: finite, and positive on a logarithmic axis.
  bool drawn(int i) const;
  // How many samples the current scales leave out.
  int samplesLeftOut() const { return left_out_; }

  // The drawn sample whose pixel lies nearest to `position` (in the plot
  // widget's pixels), at most `reach` pixels from it and inside the axes;
  // the lowest index among equally near ones; -1 when there is none. It
  // looks at the samples near `position` only, not at all of them.
  int nearestSample(const QPointF& position, double reach) const;

  // The view that holds every drawn sample with a margin, on the given
  // scales (the current ones when not given).
  PlotView fittedView(Scale x_scale, Scale y_scale) const;
  PlotView fittedView() const;
  PlotView view() const;
  // Shows a view: its scales, then its ranges. Ranges QCustomPlot cannot
  // draw are replaced by the nearest it can.
  void show(const PlotView& view);

  void setGridVisible(bool visible);
  bool gridVisible() const;

 private:
  void setScales(Scale x_scale, Scale y_scale);

  QCustomPlot& plot_;
  QVector<double> x_;
  QVector<double> y_;
  ProfileCurve* curve_ = nullptr;  // owned by the plot
  int left_out_ = 0;
  // Built at the first look-up after a change of scales.
  mutable std::unique_ptr<NearestSample> nearest_;
};

}  // namespace potential
