// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/profile_plot.hpp"

#include <qcustomplot.h>

#include <QImage>
#include <QPaintEngine>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "app/graph_popup/drawing/plot_look.hpp"
#include "app/graph_popup/plotting/column_thinning.hpp"
#include "app/graph_popup/plotting/curve_look.hpp"
#include "app/graph_popup/plotting/line_mask.hpp"
#include "app/graph_popup/plotting/nearest_sample.hpp"
#include "app/graph_popup/plotting/pixel_space.hpp"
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

// Where an axis puts its values, as QCPAxis::coordToPixel does.
AxisPixels pixels_of(const QCPAxis* axis) {
  const QRect rect = axis->axisRect()->rect();
  if (axis->orientation() == Qt::Horizontal) {
    return axis_pixels(axis_of(axis), rect.left(), rect.width(), false);
  }
  return axis_pixels(axis_of(axis), rect.bottom(), rect.height(), true);
}

PixelRect pixel_rect(const QRectF& rect) {
  return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

QPointF point_of(PixelPoint point) {
  return {point.x, point.y};
}

}  // namespace

// The curve, drawn no finer than its painter's pixels can show: as
// QCPCurve draws it where that is cheap (a profile), else segment by
// segment, else one pixel wide and thinned to each pixel column, through a
// line mask where the painter draws pixels (see plotting/curve_look.hpp).
class ProfileCurve : public QCPCurve {
 public:
  ProfileCurve(QCPAxis* key_axis, QCPAxis* value_axis) : QCPCurve(key_axis, value_axis) {}

  // The samples as the scales space them, NaN where either is not drawn.
  void setScaled(std::vector<double> x, std::vector<double> y) {
    scaled_x_ = std::move(x);
    scaled_y_ = std::move(y);
    blocks_ = {};
    fine_lines_drawn_ = 0;
    line_.reset();
  }
  std::span<const double> scaledX() const { return scaled_x_; }
  std::span<const double> scaledY() const { return scaled_y_; }

 protected:
  void draw(QCPPainter* painter) override;

 private:
  std::vector<PixelPoint> pixels(const AxisPixels& x, const AxisPixels& y) const;
  void drawSegments(QCPPainter* painter, const std::vector<PixelPoint>& points) const;
  void drawFineLine(QCPPainter* painter, bool raster);
  void drawMarkers(QCPPainter* painter, bool smooth);

  std::vector<double> scaled_x_;
  std::vector<double> scaled_y_;
  // Made when a fine line is drawn a second time, as in the window: an
  // image drawn once (in a terminal) is not worth the pass.
  SampleBlocks blocks_;
  int fine_lines_drawn_ = 0;
  // The fine line last drawn through the mask, and where.
  struct DrawnLine {
    AxisPixels x;
    AxisPixels y;
    QRect area;
    QRgb colour;
    QImage image;
  };
  std::optional<DrawnLine> line_;
};

std::vector<PixelPoint> ProfileCurve::pixels(const AxisPixels& x, const AxisPixels& y) const {
  std::vector<PixelPoint> points(scaled_x_.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i] = {x.pixel(scaled_x_[i]), y.pixel(scaled_y_[i])};
  }
  return points;
}

void ProfileCurve::draw(QCPPainter* painter) {
  if (keyAxis() == nullptr || valueAxis() == nullptr || scaled_x_.empty()) {
    return;
  }
  const QPaintEngine* engine = painter->paintEngine();
  const bool raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
  if (scaled_x_.size() <= most_smooth_samples) {
    if (!raster) {
      QCPCurve::draw(painter);  // a file of lines: no pixels to count
      return;
    }
    const std::vector<PixelPoint> points = pixels(pixels_of(keyAxis()), pixels_of(valueAxis()));
    const QRectF rect = clipRect();
    switch (curve_look(points.size(), visible_length(points, pixel_rect(rect)), rect.width(),
                       rect.height())) {
      case CurveLook::smooth_polyline:
        QCPCurve::draw(painter);
        return;
      case CurveLook::smooth_segments:
        drawSegments(painter, points);
        drawMarkers(painter, true);
        return;
      case CurveLook::fine_line:
        break;
    }
  }
  drawFineLine(painter, raster);
  drawMarkers(painter, false);
}

// Each segment on its own, clipped to the plot with room for the pen.
void ProfileCurve::drawSegments(QCPPainter* painter, const std::vector<PixelPoint>& points) const {
  const double room = pen().widthF() + 1;
  const PixelRect clip = pixel_rect(clipRect().adjusted(-room, -room, room, room));
  QVector<QLineF> lines;
  lines.reserve(static_cast<qsizetype>(points.size()));
  for (std::size_t i = 1; i < points.size(); ++i) {
    PixelPoint from = points[i - 1];
    PixelPoint to = points[i];
    if (!std::isnan(from.x) && !std::isnan(to.x) && clip_segment(from, to, clip)) {
      lines.push_back({point_of(from), point_of(to)});
    }
  }
  painter->setPen(pen());
  painter->setBrush(Qt::NoBrush);
  applyDefaultAntialiasingHint(painter);
  painter->drawLines(lines);
}

void ProfileCurve::drawFineLine(QCPPainter* painter, bool raster) {
  painter->setPen(QPen(pen().color(), 0));
  painter->setBrush(Qt::NoBrush);
  painter->setAntialiasing(false);
  const QTransform world = painter->worldTransform();
  const QTransform device = painter->deviceTransform();
  AxisPixels x = pixels_of(keyAxis());
  AxisPixels y = pixels_of(valueAxis());
  QRect area = clipRect().adjusted(-1, -1, 1, 1);
  // A one-pixel pen is one pixel of the device (the screen's, however
  // dense), except where QCustomPlot draws an image larger than the plot
  // (a saved image at twice the size): there it is a pixel of the plot,
  // scaled with everything else, and so is the mask.
  const bool device_pixels = !painter->modes().testFlag(QCPPainter::pmNonCosmetic);
  raster = raster && (device_pixels ? device : world).type() <= QTransform::TxScale;
  if (raster && device_pixels) {
    x = {x.lower, x.pixels_per_unit * device.m11(), x.start * device.m11() + device.dx()};
    y = {y.lower, y.pixels_per_unit * device.m22(), y.start * device.m22() + device.dy()};
    area = device.mapRect(QRectF(area)).toAlignedRect() &
           QRect(0, 0, painter->device()->width(), painter->device()->height());
  }
  if (raster && area.isEmpty()) {
    return;
  }
  if (raster) {  // the mask's pixels, from the area's corner
    x.start -= area.left();
    y.start -= area.top();
  }
  if (!raster) {
    std::vector<PixelPoint> thinned;
    ColumnThinning thinning(thinned);
    thinning.addAll(scaled_x_, scaled_y_, x, y);
    thinning.finish();
    // Pieces of polyline within the plot, so that no coordinate is huge.
    const PixelRect clip = pixel_rect(QRectF(area));
    QPolygonF piece;
    const auto flush = [&] {
      if (piece.size() > 1) {
        painter->drawPolyline(piece);
      }
      piece.clear();
    };
    for (std::size_t i = 1; i < thinned.size(); ++i) {
      PixelPoint from = thinned[i - 1];
      PixelPoint to = thinned[i];
      if (std::isnan(from.x) || std::isnan(to.x) || !clip_segment(from, to, clip)) {
        flush();
        continue;
      }
      if (piece.isEmpty() || piece.back() != point_of(from)) {
        flush();
        piece.push_back(point_of(from));
      }
      piece.push_back(point_of(to));
    }
    flush();
    return;
  }

  const QRgb colour = qPremultiply(pen().color().rgba());
  // Drawn again where nothing but the plot's decorations changed (the
  // grid, the marks), the line is the same picture.
  if (!(line_ && line_->x == x && line_->y == y && line_->area == area &&
        line_->colour == colour)) {
    if (++fine_lines_drawn_ == 2) {
      blocks_ = SampleBlocks(scaled_x_, scaled_y_);
    }
    LineMask mask(area.width(), area.height());
    draw_thinned_line(mask, scaled_x_, scaled_y_, x, y, blocks_);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    uchar* const pixels = image.bits();
    const auto row_bytes = static_cast<std::size_t>(image.bytesPerLine());
    mask.forEachSet([pixels, row_bytes, colour](int column, int row) {
      reinterpret_cast<QRgb*>(pixels + static_cast<std::size_t>(row) * row_bytes)[column] = colour;
    });
    line_ = DrawnLine{x, y, area, colour, std::move(image)};
  }
  const QImage& image = line_->image;
  painter->save();
  if (device_pixels) {
    painter->setWorldTransform(device.inverted() * world);  // one to one
  }
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->drawImage(area.topLeft(), image);
  painter->restore();
}

// Smoothed with the line: two thousand smoothed markers on a fine line
// give a terminal image thousands of shades, which take a sixel encoder
// seconds.
void ProfileCurve::drawMarkers(QCPPainter* painter, bool smooth) {
  if (mScatterStyle.isNone()) {
    return;
  }
  QVector<QPointF> scatters;
  getScatters(&scatters, QCPDataRange(0, dataCount()), mScatterStyle.size());
  const bool smoothed = mAntialiasedScatters;
  mAntialiasedScatters = smooth && smoothed;
  drawScatterPlot(painter, scatters, mScatterStyle);
  mAntialiasedScatters = smoothed;
}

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
  curve_ = new ProfileCurve(plot_.xAxis, plot_.yAxis);
  curve_->setPen(QPen(plot_look::curve_colour, plot_look::curve_width));
  if (static_cast<std::size_t>(x_.size()) <= most_smooth_samples) {
    curve_->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssCircle, QPen(plot_look::curve_colour, plot_look::sample_marker_outline),
        QBrush(Qt::white), plot_look::sample_marker_size));
  }
  setScales(Scale::linear, Scale::linear);
}

ProfilePlot::~ProfilePlot() = default;

QCPCurve* ProfilePlot::curve() const {
  return curve_;
}

int ProfilePlot::nearestSample(const QPointF& position, double reach) const {
  if (!nearest_) {
    nearest_ = std::make_unique<NearestSample>(curve_->scaledX(), curve_->scaledY());
  }
  const QRect rect = plot_.axisRect()->rect();
  const PixelRect inside{double(rect.left()), double(rect.top()),
                         double(rect.left() + rect.width()), double(rect.top() + rect.height())};
  return nearest_->find({position.x(), position.y()}, reach, pixels_of(plot_.xAxis),
                        pixels_of(plot_.yAxis), inside);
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
  std::vector<double> scaled_x(static_cast<std::size_t>(x_.size()));
  std::vector<double> scaled_y(scaled_x.size());
  left_out_ = 0;
  for (int i = 0; i < x.size(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (drawn(i)) {
      scaled_x[k] = scaled_value(x_[i], x_scale);
      scaled_y[k] = scaled_value(y_[i], y_scale);
    } else {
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
