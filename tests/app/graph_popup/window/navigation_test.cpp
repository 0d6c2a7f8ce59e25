// SPDX-License-Identifier: GPL-3.0-or-later
// The view and its history, as the window's keys and mouse change them.
#include "app/graph_popup/window/navigation.hpp"

#include "window_fixture.hpp"

namespace potential {
namespace {

using NavigationTest = test_support::GraphWindowTest;
using test_support::same_view;

// The samples run from -0.5 to 0.4 in x and from 0 to 4 in y. Strict comparisons mean a limit
// lying exactly on an outermost sample fails too.
TEST_F(NavigationTest, AxesHoldAllTheDataWithAMargin) {
  const PlotView now = view();
  EXPECT_LT(now.x.lower, -0.5);
  EXPECT_GT(now.x.upper, 0.4);
  EXPECT_LT(now.y.lower, 0.0);
  EXPECT_GT(now.y.upper, 4.0);
  // The data is 0.9 wide, so the x axis must stay narrower than 1.08: the two margins together may
  // take less than a fifth of the data's width.
  EXPECT_LT(now.x.upper - now.x.lower, 0.9 * 1.2);  // a margin, not a loose fit
}

TEST_F(NavigationTest, DoubleClickAndRFitTheViewAgain) {
  const PlotView fitted = view();
  // Set on the axis itself, not through a key, so the view starts far from all the data and R has
  // to work the fit out again rather than undo a step.
  window.plot()->xAxis->setRange(10, 20);
  key(Qt::Key_R);
  EXPECT_TRUE(same_view(view(), fitted));

  window.plot()->yAxis->setRange(-7, -6);
  mouse(QEvent::MouseButtonDblClick, window.plot()->rect().center(), Qt::LeftButton,
        Qt::LeftButton);
  settle();
  EXPECT_TRUE(same_view(view(), fitted));
}

TEST_F(NavigationTest, KeysZoomAboutTheCentreAndPan) {
  const PlotView before = view();
  const double width = before.x.upper - before.x.lower;
  const double centre = before.x.lower + width / 2;

  key(Qt::Key_Plus);
  PlotView now = view();
  // One press divides the width by 1.25 and the opposite key multiplies it back, hence a tolerance
  // for rounding instead of an exact comparison.
  EXPECT_NEAR(now.x.upper - now.x.lower, width / 1.25, 1e-12);
  EXPECT_NEAR(now.x.lower + (now.x.upper - now.x.lower) / 2, centre, 1e-12);
  key(Qt::Key_Minus);
  now = view();
  EXPECT_NEAR(now.x.upper - now.x.lower, width, 1e-12);

  // The zoom in and out cancelled about the same centre, so the limits in `before` still serve as
  // the base for both pans, each a tenth of its own axis's span.
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_NEAR(view().x.lower, before.x.lower + 0.1 * width, 1e-12);
  const double height = before.y.upper - before.y.lower;
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_NEAR(view().y.lower, before.y.lower + 0.1 * height, 1e-12);
}

// Every zoom, pan, box and fit is a step to go back and forward through.
TEST_F(NavigationTest, BackAndForwardStepThroughTheViews) {
  const PlotView fitted = view();
  key(Qt::Key_Plus);
  const PlotView zoomed = view();
  key(Qt::Key_Right, Qt::ShiftModifier);
  const PlotView panned = view();
  // The history now holds four views: fitted, zoomed, panned and, after this drag, dragged. The
  // steps back below walk them in reverse, with Backspace and Alt+Left interchangeable.
  drag(window.plot()->axisRect()->rect().center(),
       window.plot()->axisRect()->rect().center() + QPoint(30, 20), Qt::LeftButton);
  const PlotView dragged = view();
  EXPECT_FALSE(same_view(dragged, panned));

  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(view(), panned));
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_TRUE(same_view(view(), zoomed));
  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(view(), fitted));
  key(Qt::Key_Backspace);  // nothing before the first view
  EXPECT_TRUE(same_view(view(), fitted));
  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_TRUE(same_view(view(), zoomed));

  // The current view is the zoomed one, with panned and dragged ahead of it. The fit replaces
  // those two, so one step back lands on zoomed again.
  key(Qt::Key_R);  // a new step drops the views ahead
  EXPECT_FALSE(window.navigation().history().canGoForward());
  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(view(), zoomed));
}

// A drag is one step, taken when the button is let go.
TEST_F(NavigationTest, ADragIsOneStep) {
  const PlotView fitted = view();
  const QPointF from = window.plot()->axisRect()->rect().center();
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 5; ++step) {
    mouse(QEvent::MouseMove, from + QPointF(8 * step, 5 * step), Qt::NoButton, Qt::LeftButton);
    settle();
  }
  EXPECT_FALSE(window.navigation().history().canGoBack());  // not while the button is down
  // Released where the fifth move ended, (8 * 5, 5 * 5) = (40, 25), so letting go adds no movement
  // of its own.
  mouse(QEvent::MouseButtonRelease, from + QPointF(40, 25), Qt::LeftButton, Qt::NoButton);
  settle();
  // A single step back has to undo all five moves.
  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(view(), fitted));
}

TEST_F(NavigationTest, LogScalesLeaveOutWhatTheyCannotShowAndSaySo) {
  key(Qt::Key_L);
  PlotView now = view();
  EXPECT_EQ(now.y.scale, Scale::log);
  EXPECT_EQ(now.x.scale, Scale::linear);
  EXPECT_GT(now.y.lower, 0.0);
  // The smallest positive y is 0.5, so the lower limit must fall between 0 and that for the sample
  // to stay in view.
  EXPECT_LT(now.y.lower, 0.5);
  EXPECT_GT(now.y.upper, 4.0);
  // The left-out sample keeps its place in the curve with NaN as its value, so index 5 is still
  // sample 5.
  EXPECT_TRUE(std::isnan(window.profile().curve()->data()->at(5)->value));  // y = 0 is left out
  EXPECT_TRUE(window.messageText().contains("1 sample")) << window.messageText().toStdString();

  // Sample 3 joins sample 5, each unshowable on a different axis, and the message counts them
  // together.
  key(Qt::Key_K);  // x = -0.5 goes too
  now = view();
  EXPECT_EQ(now.x.scale, Scale::log);
  EXPECT_GT(now.x.lower, 0.0);
  EXPECT_TRUE(window.messageText().contains("2 samples")) << window.messageText().toStdString();

  key(Qt::Key_L);
  key(Qt::Key_K);
  now = view();
  EXPECT_FALSE(now.x.scale == Scale::log || now.y.scale == Scale::log);
  EXPECT_EQ(window.messageText(), "");
  // Back on linear scales the true value replaces the NaN.
  EXPECT_EQ(window.profile().curve()->data()->at(5)->value, 0.0);
}

}  // namespace
}  // namespace potential
