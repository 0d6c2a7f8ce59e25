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
#include <QToolBar>
#include <chrono>
#include <cmath>
#include <set>
#include <vector>

#include "support/hostile_data.hpp"

namespace potential {
namespace {

// Not sorted by x, and with a point that doubles back: array order and x
// order differ. The last value is zero, like the second profile's.
const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1, 0.4};
const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0, 0.0};

bool same_view(const PlotView& a, const PlotView& b) {
  const auto close = [](double p, double q) { return std::fabs(p - q) <= 1e-9 * std::fabs(q); };
  return close(a.x_lower, b.x_lower) && close(a.x_upper, b.x_upper) &&
         close(a.y_lower, b.y_lower) && close(a.y_upper, b.y_upper) && a.x_log == b.x_log &&
         a.y_log == b.y_log;
}

class GraphWindowTest : public ::testing::Test {
 protected:
  GraphWindowTest() : window("V tegen x", unsorted_x, unsorted_y, run) {}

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
  const PlotView view = window.view();
  EXPECT_LT(view.x_lower, -0.5);
  EXPECT_GT(view.x_upper, 0.4);
  EXPECT_LT(view.y_lower, 0.0);
  EXPECT_GT(view.y_upper, 4.0);
  EXPECT_LT(view.x_upper - view.x_lower, 0.9 * 1.2);  // a margin, not a loose fit
}

// The readout names a sample only when the pointer is within reach of a
// drawn one, and shows the pointer's own coordinates all the while.
TEST_F(GraphWindowTest, HoveringReadsOutTheSampleWithinReach) {
  EXPECT_TRUE(window.readoutText().contains("F1"));  // at rest: where the controls are
  EXPECT_EQ(window.pointerText(), "");

  hover(pixelOf(2) + QPointF(4, -3));
  EXPECT_EQ(window.readoutText(), "i = 2   x = 0.2   y = 2");
  EXPECT_TRUE(window.pointerText().startsWith("pointer "));
  hover(pixelOf(4) + QPointF(-2, 2));  // shares its x with sample 1: the nearest on screen wins
  EXPECT_EQ(window.readoutText(), "i = 4   x = 0.1   y = 3");

  // Between samples, farther than 20 pixels from each: no sample named.
  hover((pixelOf(3) + pixelOf(1)) / 2);
  EXPECT_EQ(window.readoutSample(), -1);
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
TEST_F(GraphWindowTest, TheReadoutFollowsEveryChangeOfView) {
  const QPointF at = pixelOf(3);  // the leftmost sample, (-0.5, 0.5)
  hover(at);
  ASSERT_EQ(window.readoutSample(), 3);

  key(Qt::Key_Plus);  // zoom about the centre: sample 3 leaves the view
  EXPECT_FALSE(window.plot()->xAxis->range().contains(-0.5));
  EXPECT_NE(window.readoutSample(), 3);

  key(Qt::Key_R);  // fitted again: back under the pointer
  EXPECT_EQ(window.readoutSample(), 3);

  PlotView away = window.view();
  away.x_lower += 10;
  away.x_upper += 10;
  window.plot()->xAxis->setRange(away.x_lower, away.x_upper);
  settle();
  EXPECT_EQ(window.readoutSample(), -1);
}

TEST_F(GraphWindowTest, CtrlCCopiesThePointsAsText) {
  QGuiApplication::clipboard()->clear();
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "0.3\t1\n0.1\t4\n0.2\t2\n-0.5\t0.5\n0.1\t3\n0.4\t0\n");
}

TEST_F(GraphWindowTest, CtrlShiftCCopiesTheImageAtTwiceTheResolution) {
  QGuiApplication::clipboard()->clear();
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QImage image = QGuiApplication::clipboard()->image();
  const double scale = 2 * window.devicePixelRatioF();
  EXPECT_EQ(image.width(), qRound(window.plot()->width() * scale));
  EXPECT_EQ(image.height(), qRound(window.plot()->height() * scale));
  EXPECT_TRUE(window.messageText().contains("image"));
}

TEST_F(GraphWindowTest, DoubleClickAndRFitTheViewAgain) {
  const PlotView fitted = window.view();
  window.plot()->xAxis->setRange(10, 20);
  key(Qt::Key_R);
  EXPECT_TRUE(same_view(window.view(), fitted));

  window.plot()->yAxis->setRange(-7, -6);
  mouse(QEvent::MouseButtonDblClick, window.plot()->rect().center(), Qt::LeftButton,
        Qt::LeftButton);
  settle();
  EXPECT_TRUE(same_view(window.view(), fitted));
}

TEST_F(GraphWindowTest, KeysZoomAboutTheCentreAndPan) {
  const PlotView before = window.view();
  const double width = before.x_upper - before.x_lower;
  const double centre = before.x_lower + width / 2;

  key(Qt::Key_Plus);
  PlotView now = window.view();
  EXPECT_NEAR(now.x_upper - now.x_lower, width / 1.25, 1e-12);
  EXPECT_NEAR(now.x_lower + (now.x_upper - now.x_lower) / 2, centre, 1e-12);
  key(Qt::Key_Minus);
  now = window.view();
  EXPECT_NEAR(now.x_upper - now.x_lower, width, 1e-12);

  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_NEAR(window.view().x_lower, before.x_lower + 0.1 * width, 1e-12);
  const double height = before.y_upper - before.y_lower;
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_NEAR(window.view().y_lower, before.y_lower + 0.1 * height, 1e-12);
}

// Right-drag, Ctrl + drag, or Z and a drag: the view becomes the box.
TEST_F(GraphWindowTest, DraggingABoxZoomsToIt) {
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
    key(Qt::Key_R);
    if (gesture.box_tool) {
      key(Qt::Key_Z);
    }
    const QRect inside = window.plot()->axisRect()->rect();
    const QPoint from = inside.topLeft() + QPoint(40, 30);
    const QPoint to = inside.topLeft() + QPoint(160, 110);
    QCustomPlot* plot = window.plot();
    const double x1 = plot->xAxis->pixelToCoord(from.x());
    const double x2 = plot->xAxis->pixelToCoord(to.x());
    const double y_top = plot->yAxis->pixelToCoord(from.y());
    const double y_bottom = plot->yAxis->pixelToCoord(to.y());
    drag(from, to, gesture.button, gesture.modifiers);
    const PlotView view = window.view();
    EXPECT_NEAR(view.x_lower, x1, 1e-9);
    EXPECT_NEAR(view.x_upper, x2, 1e-9);
    EXPECT_NEAR(view.y_lower, y_bottom, 1e-9);
    EXPECT_NEAR(view.y_upper, y_top, 1e-9);
    if (gesture.box_tool) {
      key(Qt::Key_Z);
    }
  }
}

TEST_F(GraphWindowTest, EscapeDuringABoxCancelsItAndKeepsTheWindow) {
  const PlotView before = window.view();
  const QPoint from = window.plot()->axisRect()->rect().center();
  mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  mouse(QEvent::MouseMove, from + QPoint(80, 60), Qt::NoButton, Qt::RightButton);
  key(Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  mouse(QEvent::MouseButtonRelease, from + QPoint(80, 60), Qt::RightButton, Qt::NoButton);
  settle();
  EXPECT_TRUE(same_view(window.view(), before));

  drag(from, from + QPoint(2, 2), Qt::RightButton);  // a slip of the hand, not a zoom
  EXPECT_TRUE(same_view(window.view(), before));
}

// Every zoom, pan, box and fit is a step to go back and forward through.
TEST_F(GraphWindowTest, BackAndForwardStepThroughTheViews) {
  const PlotView fitted = window.view();
  key(Qt::Key_Plus);
  const PlotView zoomed = window.view();
  key(Qt::Key_Right, Qt::ShiftModifier);
  const PlotView panned = window.view();
  drag(window.plot()->axisRect()->rect().center(),
       window.plot()->axisRect()->rect().center() + QPoint(30, 20), Qt::LeftButton);
  const PlotView dragged = window.view();
  EXPECT_FALSE(same_view(dragged, panned));

  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(window.view(), panned));
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_TRUE(same_view(window.view(), zoomed));
  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(window.view(), fitted));
  key(Qt::Key_Backspace);  // nothing before the first view
  EXPECT_TRUE(same_view(window.view(), fitted));
  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_TRUE(same_view(window.view(), zoomed));

  key(Qt::Key_R);  // a new step drops the views ahead
  EXPECT_FALSE(window.history().canGoForward());
  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(window.view(), zoomed));
}

TEST_F(GraphWindowTest, LogScalesLeaveOutWhatTheyCannotShowAndSaySo) {
  key(Qt::Key_L);
  PlotView view = window.view();
  EXPECT_TRUE(view.y_log);
  EXPECT_FALSE(view.x_log);
  EXPECT_GT(view.y_lower, 0.0);
  EXPECT_LT(view.y_lower, 0.5);
  EXPECT_GT(view.y_upper, 4.0);
  EXPECT_TRUE(std::isnan(window.curve()->data()->at(5)->value));  // y = 0 is left out
  EXPECT_TRUE(window.messageText().contains("1 sample")) << window.messageText().toStdString();

  key(Qt::Key_K);  // x = -0.5 goes too
  view = window.view();
  EXPECT_TRUE(view.x_log);
  EXPECT_GT(view.x_lower, 0.0);
  EXPECT_TRUE(window.messageText().contains("2 samples")) << window.messageText().toStdString();

  key(Qt::Key_L);
  key(Qt::Key_K);
  view = window.view();
  EXPECT_FALSE(view.x_log || view.y_log);
  EXPECT_EQ(window.messageText(), "");
  EXPECT_EQ(window.curve()->data()->at(5)->value, 0.0);
}

TEST_F(GraphWindowTest, GTogglesTheGrid) {
  EXPECT_TRUE(window.plot()->xAxis->grid()->visible());
  key(Qt::Key_G);
  EXPECT_FALSE(window.plot()->xAxis->grid()->visible());
  EXPECT_FALSE(window.plot()->yAxis->grid()->visible());
  key(Qt::Key_G);
  EXPECT_TRUE(window.plot()->yAxis->grid()->visible());
}

// Left and Right step through the samples in array order, Home and End go
// to the ends, and the view follows a sample that is out of it.
TEST_F(GraphWindowTest, TheKeyboardCursorStepsThroughTheSamples) {
  key(Qt::Key_Right);
  EXPECT_EQ(window.readoutText(), "i = 0   x = 0.3   y = 1");
  key(Qt::Key_Right);
  EXPECT_EQ(window.readoutSample(), 1);
  key(Qt::Key_Left);
  EXPECT_EQ(window.readoutSample(), 0);
  key(Qt::Key_End);
  EXPECT_EQ(window.readoutSample(), 5);
  key(Qt::Key_Right);  // stays at the end
  EXPECT_EQ(window.readoutSample(), 5);
  key(Qt::Key_Home);
  EXPECT_EQ(window.readoutSample(), 0);

  for (int i = 0; i < 6; ++i) {
    key(Qt::Key_Plus);
  }
  ASSERT_FALSE(window.plot()->xAxis->range().contains(-0.5));
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  EXPECT_EQ(window.readoutSample(), 3);
  EXPECT_TRUE(window.plot()->xAxis->range().contains(-0.5));
  EXPECT_TRUE(window.plot()->yAxis->range().contains(0.5));

  hover(pixelOf(2));  // the pointer takes over again
  EXPECT_NE(window.readoutSample(), 3);
}

// Return and Space press the focused button; the window stays open.
TEST_F(GraphWindowTest, ReturnOnAFocusedButtonPressesItAndKeepsTheWindow) {
  QPushButton* copy = button("Copy points");
  ASSERT_NE(copy, nullptr);
  for (Qt::Key press : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QGuiApplication::clipboard()->clear();
    copy->setFocus();
    QTest::keyClick(copy, press);
    settle();
    EXPECT_TRUE(window.isVisible()) << press;
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()) << press;
  }
  window.plot()->setFocus();
  key(Qt::Key_Return);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(GraphWindowTest, EscapeAndTheCloseButtonDismissIt) {
  key(Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());

  window.show();
  QPushButton* close = button("Close");
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(window.isVisible());
}

QByteArray first_bytes(const QString& path, int count) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// The format is the one the name's extension asks for, never one under
// another's name.
TEST_F(GraphWindowTest, SavesTheFormatTheNameAsksFor) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  struct Format {
    const char* name;
    QByteArray magic;
  };
  const Format formats[] = {{"graph.png", "\x89PNG\r\n"},  {"graph.PNG", "\x89PNG\r\n"},
                            {"graph.jpg", "\xFF\xD8\xFF"}, {"graph.jpeg", "\xFF\xD8\xFF"},
                            {"graph.pdf", "%PDF-"},        {"graph.svg", "<?xml"}};
  for (const Format& format : formats) {
    const QString path = directory.filePath(format.name);
    EXPECT_TRUE(window.saveImage(path))
        << format.name << ": " << window.messageText().toStdString();
    EXPECT_TRUE(first_bytes(path, 8).startsWith(format.magic)) << format.name;
  }
  QFile svg(directory.filePath("graph.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));

  // An extension no writer takes is refused, with the reason and no file.
  for (const char* name : {"graph.bmp", "graph.txt", "graph"}) {
    EXPECT_FALSE(window.saveImage(directory.filePath(name))) << name;
    EXPECT_FALSE(QFile::exists(directory.filePath(name))) << name;
    EXPECT_TRUE(window.messageText().contains(".png, .jpg, .pdf or .svg")) << name;
  }
}

// A failed save says why, and the message stays until the next action.
TEST_F(GraphWindowTest, AFailedSaveSaysWhyUntilTheNextAction) {
  QTemporaryDir directory;
  EXPECT_FALSE(window.saveImage(directory.filePath("missing/folder/graph.png")));
  EXPECT_TRUE(window.messageText().startsWith("Could not save"));
  EXPECT_TRUE(window.messageText().contains("No such file or directory"))
      << window.messageText().toStdString();

  hover(pixelOf(2));
  hover(pixelOf(0) + QPointF(50, 50));
  EXPECT_TRUE(window.messageText().startsWith("Could not save"));

  key(Qt::Key_G);
  EXPECT_EQ(window.messageText(), "");
}

// Each window of a run offers a name of its own, in the folder saved to
// last.
TEST_F(GraphWindowTest, EachWindowOffersItsOwnNameInTheFolderLastSavedTo) {
  GraphWindow second("V tegen x", unsorted_x, unsorted_y, run);
  EXPECT_NE(window.defaultSavePath(), second.defaultSavePath());
  EXPECT_TRUE(window.defaultSavePath().startsWith(QDir::homePath()));
  EXPECT_TRUE(window.defaultSavePath().endsWith("V tegen x (graph 1).png"));
  EXPECT_TRUE(second.defaultSavePath().endsWith("V tegen x (graph 2).png"));

  QTemporaryDir directory;
  ASSERT_TRUE(window.saveImage(directory.filePath("first.png")));
  EXPECT_EQ(QFileInfo(second.defaultSavePath()).absolutePath(),
            QDir(directory.path()).absolutePath());
}

// At the smallest size the window allows, no button or line is cut short:
// the toolbar folds what does not fit into its extension menu.
TEST_F(GraphWindowTest, TheControlsStayReadableAtTheSmallestSize) {
  hover(pixelOf(2));
  window.resize(window.minimumSize());
  settle();
  QCoreApplication::processEvents();
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible() ||
        (!qobject_cast<QPushButton*>(widget) && !qobject_cast<QLabel*>(widget) &&
         !qobject_cast<QToolButton*>(widget))) {
      continue;
    }
    EXPECT_GE(widget->width(), widget->minimumSizeHint().width())
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
  }
  EXPECT_TRUE(window.helpText().contains("Ctrl+Shift+C"));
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
    WindowRun run;
    GraphWindow window("V tegen x", set.x, set.y, run);
    window.show();
    window.plot()->replot();
    window.nearestVisibleSample(window.plot()->rect().center());
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_L);
    QTest::keyClick(&window, Qt::Key_L);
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
    QTest::keyClick(&window, Qt::Key_R);
    window.plot()->replot();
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
