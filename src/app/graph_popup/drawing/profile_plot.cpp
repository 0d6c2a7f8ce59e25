// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/profile_plot.hpp"

#include <qcustomplot.h>

#include <cmath>
#include <limits>

#include "app/graph_popup/drawing/plot_look.hpp"
#include "app/graph_popup/plotting/round_ticks.hpp"

namespace potential {

namespace {

// Ticks at the same round values as the text graph's, and labelled the
// same way: steps of 1, 2 or 5 times a power of ten.
class RoundTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    step_ = round_tick_step(range.lower, range.upper, plot_look::max_ticks);
    return step_;
  }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return QString::fromStdString(tick_label(tick, step_));
  }

 private:
  double step_ = 1.0;
};

void style_axis(QCPAxis* axis) {
  axis->grid()->setPen(QPen(plot_look::grid_colour, 1, Qt::SolidLine));
  axis->grid()->setZeroLinePen(
      QPen(plot_look::grid_colour.darker(plot_look::grid_zero_line_darker), 1, Qt::SolidLine));
  axis->grid()->setSubGridVisible(false);
  axis->setTickLengthOut(plot_look::tick_length_out);
}

void set_scale(QCPAxis* axis, Scale scale) {
  if (scale == Scale::log) {
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  } else {
    axis->setScaleType(QCPAxis::stLinear);
    axis->setTicker(QSharedPointer<RoundTicker>::create());
  }
}

Scale scale_of(const QCPAxis* axis) {
  return axis->scaleType() == QCPAxis::stLogarithmic ? Scale::log : Scale::linear;
}

Axis axis_of(const QCPAxis* axis) {
  return {axis->range().lower, axis->range().upper, scale_of(axis)};
}

std::span<const double> all_of(const QVector<double>& values) {
  return {values.data(), static_cast<std::size_t>(values.size())};
}

}  // namespace

ProfilePlot::ProfilePlot(QCustomPlot& plot, const GraphData& graph)
    : plot_(plot), x_(graph.x.begin(), graph.x.end()), y_(graph.y.begin(), graph.y.end()) {
  // The title stands above the plot, so that saved images carry it.
  plot_.plotLayout()->insertRow(0);
  QFont title_font = plot_.font();
  title_font.setPointSizeF(title_font.pointSizeF() * plot_look::title_font_scale);
  title_font.setBold(true);
  const QString title =
      QString::fromUtf8(graph.title.data(), static_cast<qsizetype>(graph.title.size()));
  plot_.plotLayout()->addElement(0, 0, new QCPTextElement(&plot_, title, title_font));

  style_axis(plot_.xAxis);
  style_axis(plot_.yAxis);

  // A QCPCurve joins its points in the order given; a QCPGraph would sort
  // them by x.
  curve_ = new QCPCurve(plot_.xAxis, plot_.yAxis);
  curve_->setPen(QPen(plot_look::curve_colour, plot_look::curve_width));
  if (x_.size() <= plot_look::max_marked_samples) {
    curve_->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssCircle, QPen(plot_look::curve_colour, plot_look::sample_marker_outline),
        QBrush(Qt::white), plot_look::sample_marker_size));
  } else {
    // A smooth wide line costs the painter a stroke per segment; for this
    // many points a plain one-pixel line draws in a fraction of the time.
    curve_->setPen(QPen(plot_look::curve_colour, 0));
    curve_->setAntialiased(false);
  }
  setScales(Scale::linear, Scale::linear);
}

bool ProfilePlot::drawn(int i) const {
  const auto on_scale = [](double value, Scale scale) {
    return std::isfinite(value) && (scale == Scale::linear || value > 0.0);
  };
  return i >= 0 && i < x_.size() && on_scale(x_[i], scale_of(plot_.xAxis)) &&
         on_scale(y_[i], scale_of(plot_.yAxis));
}

void ProfilePlot::setScales(Scale x_scale, Scale y_scale) {
  set_scale(plot_.xAxis, x_scale);
  set_scale(plot_.yAxis, y_scale);
  // What cannot be drawn becomes NaN, which QCustomPlot leaves out and where
  // it breaks the line: values that are not finite, and on a log axis those
  // at or below zero (it would draw them far outside the plot).
  QVector<double> x = x_;
  QVector<double> y = y_;
  left_out_ = 0;
  for (int i = 0; i < x.size(); ++i) {
    if (!drawn(i)) {
      x[i] = std::numeric_limits<double>::quiet_NaN();
      y[i] = std::numeric_limits<double>::quiet_NaN();
      ++left_out_;
    }
  }
  curve_->setData(x, y);
}

PlotView ProfilePlot::fittedView(Scale x_scale, Scale y_scale) const {
  return fitted(all_of(x_), all_of(y_), x_scale, y_scale);
}

PlotView ProfilePlot::fittedView() const {
  const PlotView now = view();
  return fittedView(now.x.scale, now.y.scale);
}

PlotView ProfilePlot::view() const {
  return {axis_of(plot_.xAxis), axis_of(plot_.yAxis)};
}

void ProfilePlot::show(const PlotView& view) {
  const PlotView now = this->view();
  if (view.x.scale != now.x.scale || view.y.scale != now.y.scale) {
    setScales(view.x.scale, view.y.scale);
  }
  const Axis x = drawable(view.x);
  const Axis y = drawable(view.y);
  plot_.xAxis->setRange(QCPRange(x.lower, x.upper));
  plot_.yAxis->setRange(QCPRange(y.lower, y.upper));
}

void ProfilePlot::setGridVisible(bool visible) {
  plot_.xAxis->grid()->setVisible(visible);
  plot_.yAxis->grid()->setVisible(visible);
}

bool ProfilePlot::gridVisible() const {
  return plot_.xAxis->grid()->visible();
}

}  // namespace potential
