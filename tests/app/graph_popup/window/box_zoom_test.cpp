// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom box: the gestures that draw it, the slip it ignores, and
// Escape, which lets go of it.
#include "app/graph_popup/window/box_zoom.hpp"

#include "window_fixture.hpp"

namespace potential {
namespace {

using BoxZoomTest = test_support::GraphWindowTest;
using test_support::same_view;

// Right-drag, Ctrl + drag, or Z and a drag: the view becomes the box.
TEST_F(BoxZoomTest, DraggingABoxZoomsToIt) {
  // box_tool marks the gesture that needs Z pressed first: its drag is a plain left one, with
  // neither button nor modifier to ask for a box.
  struct Gesture {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool box_tool;
  };
  const Gesture gestures[] = {{"right-drag", Qt::RightButton, Qt::NoModifier, false},
                              {"Ctrl + drag", Qt::LeftButton, Qt::ControlModifier, false},
                              {"Z, then drag", Qt::LeftButton, Qt::NoModifier, true}};
  for (const Gesture& gesture : gestures) {
    SCOPED_TRACE(gesture.name);
    // The pass before left the view zoomed, so R comes before anything is measured.
    key(Qt::Key_R);
    if (gesture.box_tool) {
      key(Qt::Key_Z);
      EXPECT_TRUE(window.boxZoom().armed());
    }
    const QRect inside = window.plot()->axisRect()->rect();
    const QPoint from = inside.topLeft() + QPoint(40, 30);
    const QPoint to = inside.topLeft() + QPoint(160, 110);
    QCustomPlot* plot = window.plot();
    // Read before the drag: once the view has changed, the same pixels stand for other values.
    const double x1 = plot->xAxis->pixelToCoord(from.x());
    const double x2 = plot->xAxis->pixelToCoord(to.x());
    // Pixel rows count downwards, so the press, 30 below the top edge, gives the upper y and the
    // release, at 110, the lower.
    const double y_top = plot->yAxis->pixelToCoord(from.y());
    const double y_bottom = plot->yAxis->pixelToCoord(to.y());
    drag(from, to, gesture.button, gesture.modifiers);
    const PlotView now = view();
    EXPECT_NEAR(now.x.lower, x1, 1e-9);
    EXPECT_NEAR(now.x.upper, x2, 1e-9);
    EXPECT_NEAR(now.y.lower, y_bottom, 1e-9);
    EXPECT_NEAR(now.y.upper, y_top, 1e-9);
    if (gesture.box_tool) {
      // Z armed the tool before the drag; pressed again after the zoom, it must leave it unarmed.
      key(Qt::Key_Z);
      EXPECT_FALSE(window.boxZoom().armed());
    }
  }
}

TEST_F(BoxZoomTest, EscapeDuringABoxCancelsItAndKeepsTheWindow) {
  const PlotView before = view();
  const QPoint from = window.plot()->axisRect()->rect().center();
  mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  // A move names no button of its own; the right button still held is in the last argument.
  mouse(QEvent::MouseMove, from + QPoint(80, 60), Qt::NoButton, Qt::RightButton);
  EXPECT_TRUE(window.boxZoom().dragging());
  key(Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.boxZoom().dragging());
  // The button comes up after Escape all the same, 80 by 60 pixels from the press, and must not
  // zoom to the cancelled box.
  mouse(QEvent::MouseButtonRelease, from + QPoint(80, 60), Qt::RightButton, Qt::NoButton);
  settle();
  EXPECT_TRUE(same_view(view(), before));

  drag(from, from + QPoint(2, 2), Qt::RightButton);  // a slip of the hand, not a zoom
  EXPECT_TRUE(same_view(view(), before));
}

}  // namespace
}  // namespace potential
