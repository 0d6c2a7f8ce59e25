// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/profile_plot.hpp"

#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "app/graph_popup/drawing/plot_look.hpp"
#include "app/graph_popup/drawing/profile_curve.hpp"
#include "app/graph_popup/plotting/curve_look.hpp"
#include "app/graph_popup/plotting/nearest_sample.hpp"
#include "app/graph_popup/plotting/round_ticks.hpp"

namespace potential {

namespace {

// Ticks at the same round values as the text graph's, and labelled the
// same way: steps of 1, 2 or 5 times a power of ten.
class RoundTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    // Kept because QCustomPlot asks for the step before it makes the labels, and getTickLabel
    // needs the same step for its text.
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

// Each call makes a new ticker, so the two axes never share a RoundTicker and the step it
// remembers.
void set_scale(QCPAxis* axis, Scale scale) {
  if (scale == Scale::log) {
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  } else {
    axis->setScaleType(QCPAxis::stLinear);
    axis->setTicker(QSharedPointer<RoundTicker>::create());
  }
}

// The span borrows the vector's memory, so it must not outlive the vector or a change to it.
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
  // Fills the row inserted above, which pushed the axes down to row 1; the layout takes ownership
  // of the element.
  plot_.plotLayout()->addElement(0, 0, new QCPTextElement(&plot_, title, title_font));

  style_axis(plot_.xAxis);
  style_axis(plot_.yAxis);

  // A QCPCurve joins its points in the order given; a QCPGraph would sort
  // them by x.
  curve_ = new ProfileCurve(plot_.xAxis, plot_.yAxis);
  curve_->setPen(QPen(plot_look::curve_colour, plot_look::curve_width));
  // Above the limit the scatter style stays none, and ProfileCurve::drawMarkers returns at once.
  if (static_cast<std::size_t>(x_.size()) <= most_smooth_samples) {
    curve_->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssCircle, QPen(plot_look::curve_colour, plot_look::sample_marker_outline),
        QBrush(Qt::white), plot_look::sample_marker_size));
  }
  // Called directly, not through show(), which skips setScales when the scales already match: the
  // axes start linear, so the curve would get no data.
  setScales(Scale::linear, Scale::linear);
}

// Defaulted here, where NearestSample is a complete type, as the unique_ptr's deleter needs.
ProfilePlot::~ProfilePlot() = default;

QCPCurve* ProfilePlot::curve() const {
  return curve_;
}

int ProfilePlot::nearestSample(const QPointF& position, double reach) const {
  // The index is built from scaled values, which only setScales replaces, so panning and zooming
  // keep it; the current ranges enter through pixels_of at each call.
  if (!nearest_) {
    nearest_ = std::make_unique<NearestSample>(curve_->scaledX(), curve_->scaledY());
  }
  const QRect rect = plot_.axisRect()->rect();
  // QRect::right() is left + width - 1, so the far edges are summed here: left 50 and width 400
  // give 450, not 449.
  const PixelRect inside{double(rect.left()), double(rect.top()),
                         double(rect.left() + rect.width()), double(rect.top() + rect.height())};
  return nearest_->find({position.x(), position.y()}, reach, pixels_of(plot_.xAxis),
                        pixels_of(plot_.yAxis), inside);
}

bool ProfilePlot::drawn(int i) const {
  const auto on_scale = [](double value, Scale scale) {
    return std::isfinite(value) && (scale == Scale::linear || value > 0.0);
  };
  // The bounds are tested first, so the -1 of a failed nearestSample gives false. Both coordinates
  // must be on scale: (0, 5) is drawn on a linear x axis, but not on a logarithmic one.
  return i >= 0 && i < x_.size() && on_scale(x_[i], scale_of(plot_.xAxis)) &&
         on_scale(y_[i], scale_of(plot_.yAxis));
}

void ProfilePlot::setScales(Scale x_scale, Scale y_scale) {
  // The axes change before the loop below, because drawn() reads the scales from them.
  set_scale(plot_.xAxis, x_scale);
  set_scale(plot_.yAxis, y_scale);
  // What cannot be drawn becomes NaN, which QCustomPlot leaves out and where
  // it breaks the line: values that are not finite, and on a log axis those
  // at or below zero (it would draw them far outside the plot).
  QVector<double> x = x_;
  QVector<double> y = y_;
  std::vector<double> scaled_x(static_cast<std::size_t>(x_.size()));
  std::vector<double> scaled_y(scaled_x.size());
  left_out_ = 0;
  for (int i = 0; i < x.size(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (drawn(i)) {
      scaled_x[k] = scaled_value(x_[i], x_scale);
      scaled_y[k] = scaled_value(y_[i], y_scale);
    } else {
      // One unusable coordinate blanks the whole sample, but its index stays: x values 1, 0, 10 on
      // a log axis become 1, NaN, 10, with one left out. x_ and y_ keep the originals, so a later
      // linear scale brings it back.
      x[i] = y[i] = scaled_x[k] = scaled_y[k] = std::numeric_limits<double>::quiet_NaN();
      ++left_out_;
    }
  }
  curve_->setData(x, y);
  curve_->setScaled(std::move(scaled_x), std::move(scaled_y));
  nearest_.reset();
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
  // Scales go first, since switching an axis to logarithmic can alter its range. They are set only
  // when they differ, as setScales goes through every sample; a pan just sets ranges. Nothing here
  // replots.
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
  // setGridVisible switches both grids together, so the x axis answers for both.
  return plot_.xAxis->grid()->visible();
}

}  // namespace potential
