// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/navigation.hpp"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "app/graph_popup/drawing/profile_plot.hpp"

namespace potential {

Navigation::Navigation(ProfilePlot& profile, QObject* parent)
    : QObject(parent),
      profile_(profile),
      history_(profile.fittedView(Scale::linear, Scale::linear)) {
  // What QCustomPlot made of the fitted view starts the history.
  profile_.show(history_.current());
  history_ = ViewHistory(profile_.view());
  QCustomPlot& plot = profile_.plot();
  connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { settle(); });
  connect(plot.yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { settle(); });
  plot.installEventFilter(this);
}

PlotView Navigation::view() const {
  return profile_.view();
}

void Navigation::show(const PlotView& view) {
  profile_.show(view);
  profile_.plot().replot(QCustomPlot::rpQueuedReplot);
}

// Called on every change of range. The view is reported at once; the
// history takes it once it has settled: after the event that changed it (a
// wheel turn, a key, a fit changes both axes in one go), and not while a
// mouse button is down (a drag is one step, taken at its end).
void Navigation::settle() {
  emit viewChanged();
  if (settle_pending_) {
    return;
  }
  settle_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    settle_pending_ = false;
    if (buttons_down_ != Qt::NoButton) {
      return;
    }
    history_.record(profile_.view());
    emit historyChanged();
  });
}

bool Navigation::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      buttons_down_ = static_cast<QMouseEvent*>(event)->buttons();
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        drag_start_ = view();
      }
      break;
    case QEvent::MouseMove:
      buttons_down_ = static_cast<QMouseEvent*>(event)->buttons();
      break;
    case QEvent::MouseButtonRelease:
      buttons_down_ = static_cast<QMouseEvent*>(event)->buttons();
      if (!(buttons_down_ & Qt::LeftButton)) {
        drag_start_.reset();
        if (drag_cancelled_) {
          drag_cancelled_ = false;
          profile_.plot().setInteraction(QCP::iRangeDrag, true);
        }
      }
      settle();  // the end of a drag
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool Navigation::cancelDrag() {
  if (!drag_start_ || !(buttons_down_ & Qt::LeftButton)) {
    return false;
  }
  // QCustomPlot drags only while its drag interaction is on; it is off
  // until the button is let go.
  profile_.plot().setInteraction(QCP::iRangeDrag, false);
  drag_cancelled_ = true;
  show(*drag_start_);
  drag_start_.reset();
  return true;
}

void Navigation::fitToData() {
  show(profile_.fittedView());
}

void Navigation::goBack() {
  if (history_.canGoBack()) {
    show(history_.back());
    emit historyChanged();
  }
}

void Navigation::goForward() {
  if (history_.canGoForward()) {
    show(history_.forward());
    emit historyChanged();
  }
}

void Navigation::zoomAboutCentre(double factor) {
  show(zoomed(view(), factor));
}

void Navigation::pan(double x_fraction, double y_fraction) {
  show(panned(view(), x_fraction, y_fraction));
}

void Navigation::zoomToBox(const QRect& pixels) {
  const QRect box = pixels.normalized();
  const QCustomPlot& plot = profile_.plot();
  const double x1 = plot.xAxis->pixelToCoord(box.left());
  const double x2 = plot.xAxis->pixelToCoord(box.right());
  const double y1 = plot.yAxis->pixelToCoord(box.bottom());
  const double y2 = plot.yAxis->pixelToCoord(box.top());
  const PlotView now = view();
  show({{std::min(x1, x2), std::max(x1, x2), now.x.scale},
        {std::min(y1, y2), std::max(y1, y2), now.y.scale}});
}

void Navigation::setScale(Qt::Orientation axis, Scale scale) {
  PlotView view = this->view();
  if (axis == Qt::Horizontal) {
    view.x = profile_.fittedView(scale, view.y.scale).x;
  } else {
    view.y = profile_.fittedView(view.x.scale, scale).y;
  }
  show(view);
  emit viewChanged();
}

void Navigation::bringIntoView(double x, double y) {
  PlotView view = this->view();
  if (!contains(view.x, x)) {
    view.x = centred(view.x, x);
  }
  if (!contains(view.y, y)) {
    view.y = centred(view.y, y);
  }
  if (view != this->view()) {
    show(view);
  }
}

}  // namespace potential
