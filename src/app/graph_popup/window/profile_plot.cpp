#include "app/graph_popup/window/profile_plot.hpp"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/graph_popup/plotting/plot_range.hpp"
#include "app/graph_popup/plotting/round_ticks.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// Ticks at the same round values as the text graph's, and labelled the
// same way: steps of 1, 2 or 5 times a power of ten.
class RoundTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    step_ = round_tick_step(range.lower, range.upper, window_look::max_ticks);
    return step_;
  }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return QString::fromStdString(tick_label(tick, step_));
  }

 private:
  double step_ = 1.0;
};

void style_axis(QCPAxis* axis) {
  axis->grid()->setPen(QPen(window_look::grid_colour, 1, Qt::SolidLine));
  axis->grid()->setZeroLinePen(
      QPen(window_look::grid_colour.darker(window_look::grid_zero_line_darker), 1, Qt::SolidLine));
  axis->grid()->setSubGridVisible(false);
  axis->setTickLengthOut(window_look::tick_length_out);
}

void set_scale(QCPAxis* axis, bool log) {
  if (log) {
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  } else {
    axis->setScaleType(QCPAxis::stLinear);
    axis->setTicker(QSharedPointer<RoundTicker>::create());
  }
}

// QCustomPlot draws ranges that lie within ±1e250 and are wider than 1e-280
// (QCPRange::maxRange and minRange), and ignores any other. Data beyond
// those bounds get the nearest range it can draw: clamped to the bounds,
// widened about its centre, or, where the upper end is too many decades
// above a positive lower one, reaching down to zero. On a log axis the
// range stays positive.
QCPRange drawable_range(double lower, double upper, bool log) {
  const double limit = QCPRange::maxRange / 2;
  const double least = QCPRange::minRange * 16;
  if (log) {
    lower = std::clamp(lower, least, limit);
    upper = std::clamp(upper, least, limit);
    if (!(upper > lower * 1.0001)) {
      upper = std::min(lower * 10, limit);
      lower = upper / 10;
    }
    return QCPRange(lower, upper);
  }
  lower = std::clamp(lower, -limit, limit);
  upper = std::clamp(upper, -limit, limit);
  if (!(upper - lower > least)) {
    const double centre = lower / 2 + upper / 2;
    lower = centre - least;
    upper = centre + least;
  }
  if (!QCPRange::validRange(lower, upper)) {
    lower = std::min(lower, 0.0);
    upper = std::max(upper, 0.0);
  }
  return QCPRange(lower, upper);
}

PlotRange fitted(const QVector<double>& values, bool log) {
  const std::span<const double> all(values.data(), static_cast<std::size_t>(values.size()));
  return log ? padded_log_range(all, axis_margin) : padded_range(all, axis_margin);
}

}  // namespace

ProfilePlot::ProfilePlot(QCustomPlot& plot, const QString& title, std::span<const double> x,
                         std::span<const double> y)
    : plot_(plot), x_(x.begin(), x.end()), y_(y.begin(), y.end()) {
  // The title stands above the plot, so that saved images carry it.
  plot_.plotLayout()->insertRow(0);
  QFont title_font = plot_.font();
  title_font.setPointSizeF(title_font.pointSizeF() * window_look::title_font_scale);
  title_font.setBold(true);
  plot_.plotLayout()->addElement(0, 0, new QCPTextElement(&plot_, title, title_font));

  style_axis(plot_.xAxis);
  style_axis(plot_.yAxis);

  // A QCPCurve joins its points in the order given; a QCPGraph would sort
  // them by x.
  curve_ = new QCPCurve(plot_.xAxis, plot_.yAxis);
  curve_->setPen(QPen(window_look::curve_colour, window_look::curve_width));
  // Markers only where they can be told apart; thousands would hide the
  // line and slow every redraw.
  if (x_.size() <= window_look::max_marked_samples) {
    curve_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle,
                        QPen(window_look::curve_colour, window_look::sample_marker_outline),
                        QBrush(Qt::white), window_look::sample_marker_size));
  } else {
    // A smooth wide line costs the painter a stroke per segment; for this
    // many points a plain one-pixel line draws in a fraction of the time.
    curve_->setPen(QPen(window_look::curve_colour, 0));
    curve_->setAntialiased(false);
  }
  setScales(false, false);
}

bool ProfilePlot::drawn(int i) const {
  const auto on_scale = [](double value, bool log) {
    return std::isfinite(value) && (!log || value > 0.0);
  };
  return i >= 0 && i < x_.size() &&
         on_scale(x_[i], plot_.xAxis->scaleType() == QCPAxis::stLogarithmic) &&
         on_scale(y_[i], plot_.yAxis->scaleType() == QCPAxis::stLogarithmic);
}

void ProfilePlot::setScales(bool x_log, bool y_log) {
  set_scale(plot_.xAxis, x_log);
  set_scale(plot_.yAxis, y_log);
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

PlotView ProfilePlot::fittedView(bool x_log, bool y_log) const {
  const PlotRange x = fitted(x_, x_log);
  const PlotRange y = fitted(y_, y_log);
  return {x.lower, x.upper, y.lower, y.upper, x_log, y_log};
}

PlotView ProfilePlot::fittedView() const {
  const PlotView now = view();
  return fittedView(now.x_log, now.y_log);
}

PlotView ProfilePlot::view() const {
  const QCPRange x = plot_.xAxis->range();
  const QCPRange y = plot_.yAxis->range();
  return {x.lower,
          x.upper,
          y.lower,
          y.upper,
          plot_.xAxis->scaleType() == QCPAxis::stLogarithmic,
          plot_.yAxis->scaleType() == QCPAxis::stLogarithmic};
}

void ProfilePlot::show(const PlotView& view) {
  const PlotView now = this->view();
  if (view.x_log != now.x_log || view.y_log != now.y_log) {
    setScales(view.x_log, view.y_log);
  }
  plot_.xAxis->setRange(drawable_range(view.x_lower, view.x_upper, view.x_log));
  plot_.yAxis->setRange(drawable_range(view.y_lower, view.y_upper, view.y_log));
}

void ProfilePlot::setGridVisible(bool visible) {
  plot_.xAxis->grid()->setVisible(visible);
  plot_.yAxis->grid()->setVisible(visible);
}

bool ProfilePlot::gridVisible() const {
  return plot_.xAxis->grid()->visible();
}

}  // namespace potential
