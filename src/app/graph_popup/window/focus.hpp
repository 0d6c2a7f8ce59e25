// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <vector>

class QToolBar;

namespace potential {

// The plot in a frame that shows whether it has the keyboard's focus: a
// line in the highlight colour around the plot, outside it, so that no
// image of the plot carries the line.
class PlotFocusFrame : public QWidget {
 public:
  PlotFocusFrame(QWidget& plot, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget& plot_;
};

// The look of keyboard focus on the toolbar's buttons: a frame in the
// palette's highlight colour round the button, and no fill, so that a
// focused button is never taken for a pressed one (the style's own focus
// tints the whole button). Given to each of the toolbar's buttons.
void show_focus_as_a_frame(QToolBar& toolbar);

// Tab and Shift+Tab reach every toolbar button (and the button of the menu
// that holds what a narrow toolbar cannot show), the plot and the buttons
// under it, in the order they stand; each takes the focus when clicked too,
// so that Space then presses the button clicked last.
void order_focus(QToolBar& toolbar, QWidget& plot, const std::vector<QWidget*>& buttons);

}  // namespace potential
