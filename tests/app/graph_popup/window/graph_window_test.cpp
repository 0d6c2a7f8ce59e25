// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window as a whole: its title, its buttons and keys, its status
// lines, and its layout at the smallest size.
#include "app/graph_popup/window/graph_window.hpp"

#include <QClipboard>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/graph_popup/window/status_lines.hpp"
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

// Escape first lets go of whatever is armed or under way, and closes the
// window only when nothing is: graph 1 is never lost to an Escape meant for
// the box tool, a drag or the help.
TEST_F(GraphWindowTest, EscapeLetsGoOfWhatIsUnderWayBeforeItCloses) {
  const QPoint centre = window.plot()->axisRect()->rect().center();
  struct State {
    const char* name;
    std::function<void()> enter;
    std::function<bool()> held;  // whether it is still armed or under way
  };
  const State states[] = {
      {"nothing", [] {}, [] { return false; }},
      {"the box tool armed", [this] { key(Qt::Key_Z); },
       [this] { return window.boxZoom().armed(); }},
      {"a box being drawn",
       [&] {
         mouse(QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
         mouse(QEvent::MouseMove, centre + QPoint(60, 40), Qt::NoButton, Qt::RightButton);
       },
       [this] { return window.boxZoom().dragging(); }},
      {"the view being dragged",
       [&] {
         mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
         mouse(QEvent::MouseMove, centre + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
         settle();
       },
       [this] {
         return !test_support::same_view(view(), window.navigation().history().current());
       }},
      {"the help open", [this] { key(Qt::Key_F1); }, [this] { return window.help() != nullptr; }},
      {"the box tool armed and the help open",
       [this] {
         key(Qt::Key_Z);
         key(Qt::Key_F1);
       },
       [this] { return window.boxZoom().armed() || window.help() != nullptr; }},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    window.show();
    window.activateWindow();
    key(Qt::Key_R);
    const PlotView before = view();
    state.enter();
    ASSERT_EQ(state.held(), std::string(state.name) != "nothing");
    key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (std::string(state.name) == "nothing") {
      EXPECT_FALSE(window.isVisible());
      continue;
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(state.held());
    // What a drag had done is undone, and the rest of it moves nothing.
    mouse(QEvent::MouseMove, centre + QPoint(120, 80), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre + QPoint(120, 80), Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonRelease, centre + QPoint(120, 80), Qt::RightButton, Qt::NoButton);
    settle();
    EXPECT_TRUE(test_support::same_view(view(), before));
    key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "a second Escape closes the window";
  }
  // After a drag let go of, the next drag pans again.
  window.show();
  const PlotView before = view();
  drag(centre, centre + QPoint(50, 0), Qt::LeftButton);
  EXPECT_FALSE(test_support::same_view(view(), before));
}

// At the smallest size the window allows, the status lines neither run
// into each other nor grow: the readout stays whole, the pointer's
// coordinates give way, and a long message is shortened in the middle
// (its whole text in the tooltip) without moving the plot.
TEST_F(GraphWindowTest, TheStatusLinesStayOneLineAndApartAtTheSmallestSize) {
  window.resize(window.minimumSize());
  settle();
  hover(pixelOf(2));
  const ReadoutLine& line = window.readoutLine();
  EXPECT_EQ(line.sampleRect().width(), line.fontMetrics().horizontalAdvance(window.readoutText()));
  EXPECT_FALSE(window.pointerText().isEmpty());
  EXPECT_FALSE(line.sampleRect().intersects(line.pointerRect()));

  const int plot_height = window.plot()->height();
  QTemporaryDir directory;
  window.save(directory.filePath("a/folder/that/is/not/there/with/a/long/name/graph.png"));
  settle();
  EXPECT_EQ(window.plot()->height(), plot_height);
  const ElidedLine& message = window.messageLine();
  EXPECT_EQ(message.height(), message.fontMetrics().height());
  EXPECT_TRUE(message.shownText().startsWith("Could not save"));
  EXPECT_TRUE(message.shownText().endsWith("No such file or directory"));
  EXPECT_TRUE(message.shownText().contains(QChar(0x2026)));
  EXPECT_EQ(message.toolTip(), window.messageText());

  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
  }
}

// The pointer's coordinates are the plot's only inside its axes: over the
// axes' labels or the title, none are shown.
TEST_F(GraphWindowTest, ThePointersCoordinatesOnlyInsideTheAxes) {
  const QRect inside = window.plot()->axisRect()->rect();
  hover(inside.center());
  EXPECT_TRUE(window.pointerText().startsWith("pointer "));
  for (const QPoint outside : {QPoint(inside.left() - 10, inside.center().y()),
                               QPoint(inside.center().x(), inside.bottom() + 10),
                               QPoint(inside.center().x(), inside.top() - 10)}) {
    hover(outside);
    EXPECT_EQ(window.pointerText(), "") << outside.x() << ", " << outside.y();
  }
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
