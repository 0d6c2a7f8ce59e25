// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/readout.hpp"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <cstdlib>

#include "app/graph_popup/drawing/plot_look.hpp"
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
  // On a layer of its own above the plot, so that moving it redraws it
  // alone, not a curve of a million points.
  QCustomPlot& plot = profile.plot();
  plot.addLayer(plot_look::readout_layer, plot.layer(plot.layerCount() - 1), QCustomPlot::limAbove);
  QCPLayer* layer = plot.layer(plot_look::readout_layer);
  layer->setMode(QCPLayer::lmBuffered);
  marker_->setLayer(layer);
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
  if (!pointer_) {
    return QString();
  }
  const QCustomPlot& plot = profile_.plot();
  return QString::fromStdString(pointer_readout(plot.xAxis->pixelToCoord(pointer_->x()),
                                                plot.yAxis->pixelToCoord(pointer_->y())));
}

int Readout::nearestVisibleSample(const QPointF& position) const {
  return profile_.nearestSample(position, window_look::readout_reach);
}

// The cursor's sample when the keys moved it last, else the sample within
// reach of the pointer.
void Readout::refresh() {
  const int was = marker_->visible() ? sample_ : -1;
  sample_ = cursor_ >= 0 ? cursor_ : pointer_ ? nearestVisibleSample(*pointer_) : -1;
  if (sample_ >= 0) {
    marker_->position->setCoords(profile_.x()[sample_], profile_.y()[sample_]);
  }
  marker_->setVisible(sample_ >= 0);
  // A change of view replots the whole plot, marker and all; otherwise
  // only the marker's layer is drawn again, and only when it moved.
  if (sample_ != was) {
    marker_->layer()->replot();
  }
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
