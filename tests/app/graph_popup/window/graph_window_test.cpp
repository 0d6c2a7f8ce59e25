// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window as a whole: its title, its buttons and keys, its status
// lines, and its layout at the smallest size.
#include "app/graph_popup/window/graph_window.hpp"

#include <QClipboard>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <chrono>
#include <set>

#include "support/hostile_data.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

using test_support::GraphWindowTest;

TEST_F(GraphWindowTest, TitleIsTheWindowTitleAndStandsAboveThePlot) {
  EXPECT_EQ(window.windowTitle(), "V tegen x");
  auto* title = qobject_cast<QCPTextElement*>(window.plot()->plotLayout()->element(0, 0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "V tegen x");
}

TEST_F(GraphWindowTest, GTogglesTheGrid) {
  EXPECT_TRUE(window.plot()->xAxis->grid()->visible());
  key(Qt::Key_G);
  EXPECT_FALSE(window.plot()->xAxis->grid()->visible());
  EXPECT_FALSE(window.plot()->yAxis->grid()->visible());
  key(Qt::Key_G);
  EXPECT_TRUE(window.plot()->yAxis->grid()->visible());
}

// The toolbar's buttons show what they stand for: checked while on,
// disabled while there is nowhere to go.
TEST_F(GraphWindowTest, TheToolbarShowsTheStateOfEachTool) {
  const auto action = [this](const QString& text) {
    for (QAction* candidate : window.actions()) {
      if (candidate->text() == text) {
        return candidate;
      }
    }
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(action("Back"), nullptr);
  EXPECT_FALSE(action("Back")->isEnabled());
  key(Qt::Key_Plus);
  EXPECT_TRUE(action("Back")->isEnabled());
  EXPECT_FALSE(action("Forward")->isEnabled());
  key(Qt::Key_Backspace);
  EXPECT_TRUE(action("Forward")->isEnabled());

  EXPECT_TRUE(action("Grid")->isChecked());
  EXPECT_FALSE(action("Log y")->isChecked());
  key(Qt::Key_L);
  key(Qt::Key_G);
  key(Qt::Key_Z);
  EXPECT_TRUE(action("Log y")->isChecked());
  EXPECT_FALSE(action("Grid")->isChecked());
  EXPECT_TRUE(action("Box")->isChecked());
  action("Box")->trigger();  // a click on the button
  EXPECT_FALSE(window.boxZoom().armed());
  EXPECT_FALSE(action("Box")->isChecked());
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

// A failed save says why, and the message stays until the next action.
TEST_F(GraphWindowTest, AFailedSaveSaysWhyUntilTheNextAction) {
  QTemporaryDir directory;
  EXPECT_FALSE(window.save(directory.filePath("missing/folder/graph.png")));
  EXPECT_TRUE(window.messageText().startsWith("Could not save"));
  EXPECT_TRUE(window.messageText().contains("No such file or directory"))
      << window.messageText().toStdString();

  hover(pixelOf(2));
  hover(pixelOf(0) + QPointF(50, 50));
  EXPECT_TRUE(window.messageText().startsWith("Could not save"));

  key(Qt::Key_G);
  EXPECT_EQ(window.messageText(), "");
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
    GraphWindow window({"V tegen x", set.x, set.y}, run);
    window.show();
    window.plot()->replot();
    window.readout().nearestVisibleSample(window.plot()->rect().center());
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
