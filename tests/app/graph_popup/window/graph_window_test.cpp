// The graph window without a display: Qt's offscreen platform, and without
// entering the window's modal loop.
#include "app/graph_popup/window/graph_window.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <set>
#include <vector>

#include "support/hostile_data.hpp"

namespace potential {
namespace {

// Not sorted by x, and with a point that doubles back: array order and x
// order differ.
const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1};
const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0};

class GraphWindowTest : public ::testing::Test {
 protected:
  GraphWindowTest() : window("V tegen x", unsorted_x, unsorted_y) {}

  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.plot()->replot();  // lays the axes out, so pixels map to data
  }

  // Moves the mouse over the plot to a pixel offset from a sample.
  void hoverNear(int sample, double dx, double dy) {
    QCustomPlot* plot = window.plot();
    const QPointF at(plot->xAxis->coordToPixel(unsorted_x[sample]) + dx,
                     plot->yAxis->coordToPixel(unsorted_y[sample]) + dy);
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
  }

  GraphWindow window;
};

TEST_F(GraphWindowTest, TitleIsTheWindowTitleAndStandsAboveThePlot) {
  EXPECT_EQ(window.windowTitle(), "V tegen x");
  auto* title = qobject_cast<QCPTextElement*>(window.plot()->plotLayout()->element(0, 0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "V tegen x");
}

TEST_F(GraphWindowTest, CurveJoinsThePointsInArrayOrder) {
  QCPCurve* curve = window.curve();
  ASSERT_EQ(curve->dataCount(), static_cast<int>(unsorted_x.size()));
  int i = 0;
  for (auto point = curve->data()->constBegin(); point != curve->data()->constEnd(); ++point) {
    EXPECT_EQ(point->key, unsorted_x[i]) << "point " << i;
    EXPECT_EQ(point->value, unsorted_y[i]) << "point " << i;
    ++i;
  }
  EXPECT_NE(curve->scatterStyle().shape(), QCPScatterStyle::ssNone);  // samples marked
}

TEST_F(GraphWindowTest, AxesHoldAllTheDataWithAMargin) {
  const QCPRange x = window.plot()->xAxis->range();
  const QCPRange y = window.plot()->yAxis->range();
  EXPECT_LT(x.lower, -0.5);
  EXPECT_GT(x.upper, 0.3);
  EXPECT_LT(y.lower, 0.5);
  EXPECT_GT(y.upper, 4.0);
  EXPECT_LT(x.size(), 0.8 * 1.2);  // a margin, not a loose fit
}

TEST_F(GraphWindowTest, HoveringReadsOutTheNearestSample) {
  EXPECT_TRUE(window.statusText().contains("Ctrl+C"));  // at rest: the controls
  hoverNear(2, 4, -3);
  EXPECT_EQ(window.statusText(), "i = 2   x = 0.2   y = 2");
  hoverNear(4, -2, 2);  // shares its x with sample 1: the nearest on screen wins
  EXPECT_EQ(window.statusText(), "i = 4   x = 0.1   y = 3");

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window.plot(), &leave);
  EXPECT_TRUE(window.statusText().contains("Ctrl+C"));
}

TEST_F(GraphWindowTest, CtrlCCopiesThePointsAsText) {
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.3\t1\n0.1\t4\n0.2\t2\n-0.5\t0.5\n0.1\t3\n");
}

TEST_F(GraphWindowTest, DoubleClickAndRFitTheViewAgain) {
  const QCPRange fitted = window.plot()->xAxis->range();
  window.plot()->xAxis->setRange(10, 20);
  QTest::keyClick(&window, Qt::Key_R);
  EXPECT_EQ(window.plot()->xAxis->range(), fitted);

  window.plot()->yAxis->setRange(-7, -6);
  const QPoint centre = window.plot()->rect().center();
  QMouseEvent click(QEvent::MouseButtonDblClick, centre, window.plot()->mapToGlobal(centre),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.plot(), &click);
  EXPECT_GT(window.plot()->yAxis->range().upper, 4.0);
}

TEST_F(GraphWindowTest, SavesPngAndPdf) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  struct Format {
    const char* name;
    QByteArray magic;
  };
  for (const Format& format : {Format{"graph.png", "\x89PNG"}, Format{"graph.pdf", "%PDF"}}) {
    const QString path = directory.filePath(format.name);
    EXPECT_TRUE(window.saveImage(path)) << format.name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << format.name;
    EXPECT_TRUE(file.read(4).startsWith(format.magic)) << format.name;
  }
  EXPECT_FALSE(window.saveImage(directory.filePath("missing/folder/graph.png")));
  EXPECT_TRUE(window.statusText().startsWith("Could not save"));
}

TEST_F(GraphWindowTest, EscapeAndTheCloseButtonDismissIt) {
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());

  window.show();
  QPushButton* close = nullptr;
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->text() == "Close") {
      close = button;
    }
  }
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(window.isVisible());
}

bool all_distinct(const QVector<QString>& labels) {
  return std::set<QString>(labels.begin(), labels.end()).size() ==
         static_cast<std::size_t>(labels.size());
}

// Each hostile data set is drawn at once, on axes that hold its finite
// points (within the ±1e250 that QCustomPlot can draw) and carry labels
// that read differently from each other.
TEST(GraphWindowData, HostileDataGivesReadableAxesInBoundedTime) {
  for (const test_support::HostileData& set : test_support::hostile_data_sets()) {
    SCOPED_TRACE(set.name);
    const auto started = std::chrono::steady_clock::now();
    GraphWindow window("V tegen x", set.x, set.y);
    window.show();
    window.plot()->replot();
    window.showSample(window.nearestSample(window.plot()->rect().center()));
    window.plot()->replot();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    for (QCPAxis* axis : {window.plot()->xAxis, window.plot()->yAxis}) {
      const QCPRange range = axis->range();
      EXPECT_TRUE(std::isfinite(range.lower) && std::isfinite(range.upper));
      EXPECT_LT(range.lower, range.upper);
      const QVector<QString> labels = axis->tickVectorLabels();
      EXPECT_FALSE(labels.isEmpty());
      EXPECT_TRUE(all_distinct(labels)) << labels.join(' ').toStdString();
    }
    for (std::size_t i = 0; i < set.x.size(); ++i) {
      const double x = set.x[i];
      const double y = set.y[i];
      if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e249 && std::fabs(y) < 1e249) {
        ASSERT_TRUE(window.plot()->xAxis->range().contains(x)) << "point " << i;
        ASSERT_TRUE(window.plot()->yAxis->range().contains(y)) << "point " << i;
      }
    }
  }
}

}  // namespace
}  // namespace potential

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
