// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"

class QCPCurve;
class QCustomPlot;

namespace potential {

// One profile plotted as the window shows it and its images carry it: the
// title above the plot, round ticks, a light grid, and the points joined in
// array order with a marker at each sample. Axes are linear or
// logarithmic; what a view shows is always a range QCustomPlot can draw.
class ProfilePlot {
 public:
  ProfilePlot(QCustomPlot& plot, const GraphData& graph);

  QCustomPlot& plot() const { return plot_; }
  QCPCurve* curve() const { return curve_; }
  const QVector<double>& x() const { return x_; }
  const QVector<double>& y() const { return y_; }

  // Whether sample i is drawn: finite, and positive on a logarithmic axis.
  bool drawn(int i) const;
  // How many samples the current scales leave out.
  int samplesLeftOut() const { return left_out_; }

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
  QCPCurve* curve_ = nullptr;
  int left_out_ = 0;
};

}  // namespace potential
