// SPDX-License-Identifier: GPL-3.0-or-later
// The readout and the sample cursor, as the window shows them.
#include "app/graph_popup/window/readout.hpp"

#include <cmath>
#include <random>
#include <vector>

#include "app/graph_popup/drawing/plot_look.hpp"
#include "app/graph_popup/window/window_look.hpp"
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

namespace potential {
namespace {

using ReadoutLayerTest = test_support::GraphWindowTest;

int red_pixels_near(QWidget* plot, QPointF at) {
  const QImage shown = plot->grab().toImage();
  int red = 0;
  for (int y = int(at.y()) - 10; y <= int(at.y()) + 10; ++y) {
    for (int x = int(at.x()) - 10; x <= int(at.x()) + 10; ++x) {
      red += shown.valid(x, y) && shown.pixel(x, y) == window_look::readout_colour.rgb();
    }
  }
  return red;
}

// A pointer move draws the marker on its own layer, and nothing else: no
// replot of the plot, whose curve may have a million points. What the
// window shows has the marker around the sample, and then, the pointer
// gone, no marker.
TEST_F(ReadoutLayerTest, APointerMoveRedrawsTheMarkersLayerAlone) {
  QCPLayer* layer = window.plot()->layer(plot_look::readout_layer);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->mode(), QCPLayer::lmBuffered);
  EXPECT_EQ(window.readout().marker().layer(), layer);

  int replots = 0;
  QObject::connect(window.plot(), &QCustomPlot::beforeReplot, [&replots] { ++replots; });
  hover(pixelOf(2) + QPointF(3, 2));
  QCoreApplication::processEvents();
  ASSERT_EQ(window.readout().sample(), 2);
  EXPECT_GT(red_pixels_near(window.plot(), pixelOf(2)), 10);
  hover(pixelOf(0));
  QCoreApplication::processEvents();
  ASSERT_EQ(window.readout().sample(), 0);
  EXPECT_EQ(red_pixels_near(window.plot(), pixelOf(2)), 0);
  EXPECT_GT(red_pixels_near(window.plot(), pixelOf(0)), 10);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window.plot(), &leave);
  QCoreApplication::processEvents();
  EXPECT_EQ(red_pixels_near(window.plot(), pixelOf(0)), 0);
  EXPECT_EQ(replots, 0);

  key(Qt::Key_Plus);  // a change of view still draws the whole plot
  EXPECT_GT(replots, 0);
}

// At a million points, in x order and in none, the readout names the
// sample a scan of every one would: the nearest drawn within reach.
TEST(ReadoutAtAMillionPoints, NamesTheSampleAScanWouldName) {
  std::mt19937 generator(2);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const bool in_order : {true, false}) {
    std::vector<double> x(1000000);
    std::vector<double> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = in_order ? k * 1e-6 : unit(generator);
      y[k] = in_order ? std::sin(k * 1e-4) : unit(generator);
    }
    WindowRun run;
    GraphWindow window({"V tegen x", x, y}, run);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    window.plot()->replot();
    QCustomPlot* plot = window.plot();
    const QRectF inside(plot->axisRect()->rect());
    int found = 0;
    for (const QPointF at :
         {inside.center(), inside.topLeft() + QPointF(30, 40), inside.bottomRight() - QPointF(7, 3),
          QPointF(inside.left() - 5, 30)}) {
      QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(plot, &move);
      int nearest = -1;
      double nearest_distance = 1e300;
      for (std::size_t i = 0; i < x.size(); ++i) {
        const QPointF pixel(plot->xAxis->coordToPixel(x[i]), plot->yAxis->coordToPixel(y[i]));
        const double distance = std::pow(pixel.x() - at.x(), 2) + std::pow(pixel.y() - at.y(), 2);
        if (inside.contains(pixel) && distance <= std::pow(window_look::readout_reach, 2) &&
            distance < nearest_distance) {
          nearest = static_cast<int>(i);
          nearest_distance = distance;
        }
      }
      found += nearest >= 0;
      EXPECT_EQ(window.readout().sample(), nearest)
          << (in_order ? "in order" : "in no order") << " at " << at.x() << "," << at.y();
    }
  }
}

}  // namespace
}  // namespace potential
