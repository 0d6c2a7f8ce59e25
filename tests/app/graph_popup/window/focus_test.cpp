// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's way around the window: the Tab order over the toolbar,
// the plot and the buttons, a click that takes the focus, and the frame
// that shows the plot has it.
#include "app/graph_popup/window/focus.hpp"

#include <QToolBar>
#include <QToolButton>

#include "window_fixture.hpp"

namespace potential {
namespace {

using test_support::GraphWindowTest;

// Tab and Shift+Tab walk every toolbar button that can be used, the plot
// and the buttons under it, in the order they stand, and round again.
TEST_F(GraphWindowTest, TabReachesEveryToolbarButtonAndThePlot) {
  std::vector<QWidget*> expected;
  auto* toolbar = window.findChild<QToolBar*>();
  ASSERT_NE(toolbar, nullptr);
  for (QAction* action : toolbar->actions()) {
    QWidget* button = toolbar->widgetForAction(action);
    if (qobject_cast<QToolButton*>(button) && button->isVisible() && button->isEnabled()) {
      expected.push_back(button);
    }
  }
  ASSERT_EQ(expected.size(), 7u);  // Back and Forward are disabled at first
  expected.push_back(window.plot());
  for (const char* text : {"Copy points", "Save…", "Close"}) {
    expected.push_back(button(text));
  }
  EXPECT_EQ(QApplication::focusWidget(), window.plot()) << "the plot has the focus at first";
  const auto walk = [&](Qt::KeyboardModifiers modifiers) {
    std::vector<QWidget*> visited;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      visited.push_back(QApplication::focusWidget());
    }
    return visited;
  };
  window.plot()->setFocus();
  std::vector<QWidget*> forward(expected.begin() + 8, expected.end());
  forward.insert(forward.end(), expected.begin(), expected.begin() + 8);
  EXPECT_EQ(walk(Qt::NoModifier), forward);
  window.plot()->setFocus();
  std::vector<QWidget*> backward(expected.rbegin() + 4, expected.rend());
  backward.insert(backward.end(), expected.rbegin(), expected.rbegin() + 4);
  EXPECT_EQ(walk(Qt::ShiftModifier), backward);
}

QToolButton* toolbar_button(GraphWindow& window, const QString& text) {
  for (auto* candidate : window.findChildren<QToolButton*>()) {
    if (candidate->text() == text) {
      return candidate;
    }
  }
  return nullptr;
}

// A click on a toolbar button moves the focus there: Space then presses
// that button, not the one focused before.
TEST_F(GraphWindowTest, AClickOnAToolbarButtonTakesTheFocus) {
  button("Save…")->setFocus();
  QToolButton* grid = toolbar_button(window, "Grid");
  ASSERT_NE(grid, nullptr);
  QTest::mouseClick(grid, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_FALSE(window.plot()->xAxis->grid()->visible());
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_TRUE(window.plot()->xAxis->grid()->visible());
  EXPECT_EQ(QApplication::activeModalWidget(), &window) << "no save dialog";
}

// The focused plot is framed in the highlight colour, outside the plot's
// own pixels; without the focus the frame is gone.
TEST_F(GraphWindowTest, ThePlotShowsWhenItHasTheFocus) {
  QWidget* frame = window.plot()->parentWidget();
  const QColor highlight = frame->palette().color(QPalette::Highlight);
  const auto framed = [&] {
    QCoreApplication::processEvents();
    const QImage shown = frame->grab().toImage();
    return QColor(shown.pixel(0, shown.height() / 2)) == highlight &&
           QColor(shown.pixel(shown.width() / 2, 0)) == highlight;
  };
  window.plot()->setFocus();
  EXPECT_TRUE(framed());
  button("Close")->setFocus();
  EXPECT_FALSE(framed());
  EXPECT_EQ(window.plot()->geometry(), frame->rect().marginsRemoved(QMargins(2, 2, 2, 2)));
}

}  // namespace
}  // namespace potential
