// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/profile_curve.hpp"

#include <QPaintEngine>
#include <cmath>

#include "app/graph_popup/plotting/curve_look.hpp"
#include "app/graph_popup/plotting/line_mask.hpp"

namespace potential {

Scale scale_of(const QCPAxis* axis) {
  return axis->scaleType() == QCPAxis::stLogarithmic ? Scale::log : Scale::linear;
}

Axis axis_of(const QCPAxis* axis) {
  return {axis->range().lower, axis->range().upper, scale_of(axis)};
}

AxisPixels pixels_of(const QCPAxis* axis) {
  const QRect rect = axis->axisRect()->rect();
  if (axis->orientation() == Qt::Horizontal) {
    return axis_pixels(axis_of(axis), rect.left(), rect.width(), false);
  }
  return axis_pixels(axis_of(axis), rect.bottom(), rect.height(), true);
}

namespace {

PixelRect pixel_rect(const QRectF& rect) {
  return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

QPointF point_of(PixelPoint point) {
  return {point.x, point.y};
}

}  // namespace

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

}  // namespace potential
