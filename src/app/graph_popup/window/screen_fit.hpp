// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace potential {

// Keeps a window within its screen's free area, frame and all: smaller
// than it was made if need be, and moved onto that area where it stands off
// it (where the window system lets a window move). It fits the window as
// it is shown and again once its frame is known (the window manager's on
// X, the toolkit's own decorations on Wayland), until the person takes the
// window over. Where the area is smaller than the window's controls need,
// the window still fits it, and one line on standard error says so, once.
class ScreenFit : public QObject {
  Q_OBJECT

 public:
  // `smallest` is the window's own minimum size, which the screen may make
  // smaller still.
  ScreenFit(QWidget& window, QSize smallest);

  // The person has the window now: it is not moved or resized again.
  void release() { pending_ = false; }

 signals:
  // The screen is too small for the window's controls.
  void tooSmall();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();

  QWidget& window_;
  QSize smallest_;
  bool pending_ = false;
  QSize fitted_frame_;  // the frame the last fit counted with
  bool said_too_small_ = false;
};

}  // namespace potential
