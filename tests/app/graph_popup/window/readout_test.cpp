// SPDX-License-Identifier: GPL-3.0-or-later
// The readout and the sample cursor, as the window shows them.
#include "app/graph_popup/window/readout.hpp"

#include "window_fixture.hpp"

namespace potential {
namespace {

using ReadoutTest = test_support::GraphWindowTest;

// The readout names a sample only when the pointer is within reach of a
// drawn one, and shows the pointer's own coordinates all the while.
TEST_F(ReadoutTest, HoveringReadsOutTheSampleWithinReach) {
  EXPECT_TRUE(window.readoutText().contains("F1"));  // at rest: where the controls are
  EXPECT_EQ(window.pointerText(), "");

  hover(pixelOf(2) + QPointF(4, -3));
  EXPECT_EQ(window.readoutText(), "i = 2   x = 0.2   y = 2");
  EXPECT_TRUE(window.pointerText().startsWith("pointer "));
  hover(pixelOf(4) + QPointF(-2, 2));  // shares its x with sample 1: the nearest on screen wins
  EXPECT_EQ(window.readoutText(), "i = 4   x = 0.1   y = 3");

  // Between samples, farther than 20 pixels from each: no sample named.
  hover((pixelOf(3) + pixelOf(1)) / 2);
  EXPECT_EQ(window.readout().sample(), -1);
  EXPECT_FALSE(window.readoutText().contains("i = "));
  EXPECT_TRUE(window.pointerText().startsWith("pointer "));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window.plot(), &leave);
  EXPECT_TRUE(window.readoutText().contains("F1"));
  EXPECT_EQ(window.pointerText(), "");
}

// After a change of view the readout is worked out again for the pointer
// where it is: a sample that left the view is not named, one that came
// under the pointer is.
TEST_F(ReadoutTest, TheReadoutFollowsEveryChangeOfView) {
  const QPointF at = pixelOf(3);  // the leftmost sample, (-0.5, 0.5)
  hover(at);
  ASSERT_EQ(window.readout().sample(), 3);

  key(Qt::Key_Plus);  // zoom about the centre: sample 3 leaves the view
  EXPECT_FALSE(window.plot()->xAxis->range().contains(-0.5));
  EXPECT_NE(window.readout().sample(), 3);

  key(Qt::Key_R);  // fitted again: back under the pointer
  EXPECT_EQ(window.readout().sample(), 3);

  PlotView away = view();
  away.x.lower += 10;
  away.x.upper += 10;
  window.plot()->xAxis->setRange(away.x.lower, away.x.upper);
  settle();
  EXPECT_EQ(window.readout().sample(), -1);
}

// Left and Right step through the samples in array order, Home and End go
// to the ends, and the view follows a sample that is out of it.
TEST_F(ReadoutTest, TheKeyboardCursorStepsThroughTheSamples) {
  key(Qt::Key_Right);
  EXPECT_EQ(window.readoutText(), "i = 0   x = 0.3   y = 1");
  key(Qt::Key_Right);
  EXPECT_EQ(window.readout().sample(), 1);
  key(Qt::Key_Left);
  EXPECT_EQ(window.readout().sample(), 0);
  key(Qt::Key_End);
  EXPECT_EQ(window.readout().sample(), 5);
  key(Qt::Key_Right);  // stays at the end
  EXPECT_EQ(window.readout().sample(), 5);
  key(Qt::Key_Home);
  EXPECT_EQ(window.readout().sample(), 0);

  for (int i = 0; i < 6; ++i) {
    key(Qt::Key_Plus);
  }
  ASSERT_FALSE(window.plot()->xAxis->range().contains(-0.5));
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  EXPECT_EQ(window.readout().sample(), 3);
  EXPECT_TRUE(window.plot()->xAxis->range().contains(-0.5));
  EXPECT_TRUE(window.plot()->yAxis->range().contains(0.5));

  hover(pixelOf(2));  // the pointer takes over again
  EXPECT_NE(window.readout().sample(), 3);
}

// The cursor skips what the scales leave out: on a log value axis the last
// sample (y = 0) is not drawn, so End stops at the one before.
TEST_F(ReadoutTest, TheCursorSkipsSamplesTheScalesLeaveOut) {
  key(Qt::Key_L);
  key(Qt::Key_End);
  EXPECT_EQ(window.readout().sample(), 4);
  key(Qt::Key_Right);
  EXPECT_EQ(window.readout().sample(), 4);
}

}  // namespace
}  // namespace potential
