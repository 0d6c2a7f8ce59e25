// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

#include <QImage>
#include <QRect>
#include <optional>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/column_thinning.hpp"
#include "app/graph_popup/plotting/pixel_space.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"

namespace potential {

// An axis of the plot as the toolkit-free plotting code sees it.
Scale scale_of(const QCPAxis* axis);
Axis axis_of(const QCPAxis* axis);
// Where an axis puts its values, as QCPAxis::coordToPixel does.
AxisPixels pixels_of(const QCPAxis* axis);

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

}  // namespace potential
