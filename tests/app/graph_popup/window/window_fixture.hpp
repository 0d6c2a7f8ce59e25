// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A graph window on Qt's offscreen platform, shown but outside its modal
// loop, and the gestures a person makes in it.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <vector>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"
#include "app/graph_popup/window/box_zoom.hpp"
#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/navigation.hpp"
#include "app/graph_popup/window/readout.hpp"

namespace potential::test_support {

// Not sorted by x, and with a point that doubles back: array order and x
// order differ. The last value is zero, like the second profile's.
inline const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1, 0.4};
inline const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0, 0.0};

inline bool same_view(const PlotView& a, const PlotView& b) {
  const auto close = [](double p, double q) { return std::fabs(p - q) <= 1e-9 * std::fabs(q); };
  return close(a.x.lower, b.x.lower) && close(a.x.upper, b.x.upper) &&
         close(a.y.lower, b.y.lower) && close(a.y.upper, b.y.upper) && a.x.scale == b.x.scale &&
         a.y.scale == b.y.scale;
}

class GraphWindowTest : public ::testing::Test {
 protected:
  GraphWindowTest() : window({"V tegen x", unsorted_x, unsorted_y}, run) {}

  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
  }

  // Lets queued work run (the history takes a view after the event that
  // changed it) and lays the axes out, so that pixels map to data.
  void settle() {
    QCoreApplication::processEvents();
    window.plot()->replot();
  }

  PlotView view() const { return window.navigation().view(); }

  QPointF pixelOf(int sample) const {
    QCustomPlot* plot = window.plot();
    return {plot->xAxis->coordToPixel(unsorted_x[sample]),
            plot->yAxis->coordToPixel(unsorted_y[sample])};
  }

  void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCustomPlot* plot = window.plot();
    QMouseEvent event(type, at, plot->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(plot, &event);
  }

  void hover(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

  void drag(QPointF from, QPointF to, Qt::MouseButton button,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, modifiers);
    mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
    mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    settle();
  }

  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window, key, modifiers);
    settle();
  }

  QPushButton* button(const QString& text) {
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
      if (candidate->text() == text) {
        return candidate;
      }
    }
    return nullptr;
  }

  WindowRun run;
  GraphWindow window;
};

}  // namespace potential::test_support
