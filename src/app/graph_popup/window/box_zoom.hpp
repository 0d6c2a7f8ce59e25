// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

class QRubberBand;
class QWidget;

namespace potential {

// The zoom box: drawn over the plot from a right-button press, a Ctrl +
// left press, or a left press while armed (the Box tool), to the release,
// which chooses it. Its mouse events are not the plot's to pan with.
class BoxZoom : public QObject {
  Q_OBJECT

 public:
  // Watches the plot's mouse events from now on.
  explicit BoxZoom(QWidget& plot);

  bool armed() const { return armed_; }
  void setArmed(bool armed);
  bool dragging() const { return origin_.has_value(); }
  // Lets go of a box being drawn; false when none was.
  bool cancel();

 signals:
  // A box was drawn, in the plot's pixels; a slip of the hand (smaller than
  // window_look::smallest_zoom_box) is not.
  void chosen(const QRect& pixels);
  void armedChanged(bool armed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRubberBand* band_;
  std::optional<QPoint> origin_;
  bool armed_ = false;
};

}  // namespace potential
