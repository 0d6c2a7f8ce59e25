// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/box_zoom.hpp"

#include <QMouseEvent>
#include <QRubberBand>

#include "app/graph_popup/window/window_look.hpp"

namespace potential {

// Turns mouse events on the plot into a zoom box by filtering them before the plot sees them. A
// fitting press sets origin_, moves stretch the band from there, and the release emits chosen.
// While origin_ is empty, moves and releases go on to the plot.
BoxZoom::BoxZoom(QWidget& plot) : band_(new QRubberBand(QRubberBand::Rectangle, &plot)) {
  plot.installEventFilter(this);
}

void BoxZoom::setArmed(bool armed) {
  if (armed != armed_) {
    armed_ = armed;
    emit armedChanged(armed);
  }
}

bool BoxZoom::cancel() {
  if (!origin_) {
    return false;
  }
  origin_.reset();
  band_->hide();
  return true;
}

bool BoxZoom::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease) {
    return QObject::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  if (type == QEvent::MouseButtonPress) {
    const bool box_press = mouse->button() == Qt::RightButton ||
                           (mouse->button() == Qt::LeftButton &&
                            (armed_ || (mouse->modifiers() & Qt::ControlModifier)));
    if (!box_press) {
      return false;
    }
    origin_ = at;
    band_->setGeometry(QRect(at, QSize()));
    band_->show();
    return true;
  }
  if (!origin_) {
    return false;
  }
  // A drag up or to the left gives a negative size, which normalized() turns round. Both corners
  // count: from x 10 to 30 is 21 wide.
  const QRect box = QRect(*origin_, at).normalized();
  if (type == QEvent::MouseMove) {
    band_->setGeometry(box);
    return true;
  }
  // Cleared before chosen is emitted, so whoever receives it finds dragging() false.
  origin_.reset();
  band_->hide();
  if (box.width() >= window_look::smallest_zoom_box &&
      box.height() >= window_look::smallest_zoom_box) {
    emit chosen(box);
  }
  return true;
}

}  // namespace potential
