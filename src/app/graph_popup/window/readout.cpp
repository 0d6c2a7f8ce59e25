// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/readout.hpp"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <cstdlib>
#include <limits>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

Readout::Readout(ProfilePlot& profile, QObject* parent)
    : QObject(parent), profile_(profile), marker_(new QCPItemTracer(&profile.plot())) {
  marker_->setStyle(QCPItemTracer::tsCircle);
  marker_->setPen(QPen(window_look::readout_colour, window_look::readout_marker_outline));
  marker_->setBrush(Qt::NoBrush);
  marker_->setSize(window_look::readout_marker_size);
  marker_->setVisible(false);
  profile.plot().setMouseTracking(true);
  profile.plot().installEventFilter(this);
}

QString Readout::sampleText() const {
  if (sample_ < 0) {
    return QString();
  }
  return QString::fromStdString(
      sample_readout(sample_, profile_.x()[sample_], profile_.y()[sample_]));
}

QString Readout::pointerText() const {
  const QCustomPlot& plot = profile_.plot();
  // Over the axes' labels or the title the pointer is at no place of the
  // plot's.
  if (!pointer_ || !QRectF(plot.axisRect()->rect()).contains(*pointer_)) {
    return QString();
  }
  return QString::fromStdString(pointer_readout(plot.xAxis->pixelToCoord(pointer_->x()),
                                                plot.yAxis->pixelToCoord(pointer_->y())));
}

int Readout::nearestVisibleSample(const QPointF& position) const {
  // In doubles: far outside the view a sample's pixel is beyond any int.
  const QCustomPlot& plot = profile_.plot();
  const QRectF inside(plot.axisRect()->rect());
  const double reach = window_look::readout_reach * window_look::readout_reach;
  int nearest = -1;
  double nearest_distance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < profile_.x().size(); ++i) {
    if (!profile_.drawn(i)) {
      continue;
    }
    const QPointF at(plot.xAxis->coordToPixel(profile_.x()[i]),
                     plot.yAxis->coordToPixel(profile_.y()[i]));
    if (!inside.contains(at)) {
      continue;
    }
    const double dx = at.x() - position.x();
    const double dy = at.y() - position.y();
    const double distance = dx * dx + dy * dy;
    if (distance <= reach && distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// The cursor's sample when the keys moved it last, else the sample within
// reach of the pointer.
void Readout::refresh() {
  sample_ = cursor_ >= 0 ? cursor_ : pointer_ ? nearestVisibleSample(*pointer_) : -1;
  if (sample_ >= 0) {
    marker_->position->setCoords(profile_.x()[sample_], profile_.y()[sample_]);
  }
  marker_->setVisible(sample_ >= 0);
  profile_.plot().replot(QCustomPlot::rpQueuedReplot);
  emit changed();
}

void Readout::stepCursor(int steps) {
  const int count = static_cast<int>(profile_.x().size());
  int at = cursor_ >= 0 ? cursor_ : sample_;
  if (at < 0) {
    at = steps > 0 ? -1 : count;
  }
  const int direction = steps > 0 ? 1 : -1;
  for (int remaining = std::abs(steps); remaining > 0;) {
    const int next = at + direction;
    if (next < 0 || next >= count) {
      break;
    }
    at = next;
    if (profile_.drawn(at)) {
      --remaining;
    }
  }
  if (!profile_.drawn(at)) {
    return;  // nothing drawn in that direction
  }
  cursor_ = at;
  const double x = profile_.x()[at];
  const double y = profile_.y()[at];
  const PlotView view = profile_.view();
  if (!contains(view.x, x) || !contains(view.y, y)) {
    emit cursorLeftView(x, y);
  }
  refresh();
}

void Readout::cursorToEnd(bool last) {
  cursor_ = -1;
  sample_ = -1;
  stepCursor(last ? -1 : 1);
}

bool Readout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    pointer_ = static_cast<QMouseEvent*>(event)->position();
    cursor_ = -1;  // the pointer reads out again
    refresh();
  } else if (event->type() == QEvent::Leave) {
    pointer_.reset();
    refresh();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace potential
