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

using FocusTest = test_support::WindowTest;

// Tab and Shift+Tab walk every toolbar button that can be used, the plot
// and the buttons under it, in the order they stand, and round again.
TEST_F(FocusTest, TabReachesEveryToolbarButtonThePlotAndTheButtons) {
  std::vector<QWidget*> expected;
  auto* toolbar = window.findChild<QToolBar*>();
  ASSERT_NE(toolbar, nullptr);
  for (QAction* action : toolbar->actions()) {
    QWidget* button = toolbar->widgetForAction(action);
    if (qobject_cast<QToolButton*>(button) && button->isVisible() && button->isEnabled()) {
      expected.push_back(button);
    }
  }
  // Back and Forward are disabled at first.
  std::size_t usable_toolbar_commands = 0;
  for (const CommandEntry& command : command_table()) {
    usable_toolbar_commands +=
        (command.place == CommandPlace::toolbar || command.place == CommandPlace::toolbar_group) &&
        command.state != CommandState::available_or_not;
  }
  ASSERT_EQ(expected.size(), usable_toolbar_commands);
  const std::size_t plot_at = expected.size();
  expected.push_back(&canvas());
  for (const char* text : {"Copy points", "Save\u2026", "Close"}) {
    ASSERT_NE(button(text), nullptr) << text;
    expected.push_back(button(text));
  }
  EXPECT_EQ(QApplication::focusWidget(), &canvas()) << "the plot has the focus at first";
  const auto walk = [&](Qt::KeyboardModifiers modifiers) {
    std::vector<QWidget*> visited;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      visited.push_back(QApplication::focusWidget());
    }
    return visited;
  };
  // From the plot: on through the buttons, round to the toolbar and back to
  // the plot; and the other way.
  canvas().setFocus();
  std::vector<QWidget*> forward(expected.begin() + plot_at + 1, expected.end());
  forward.insert(forward.end(), expected.begin(), expected.begin() + plot_at + 1);
  EXPECT_EQ(walk(Qt::NoModifier), forward);
  canvas().setFocus();
  std::vector<QWidget*> backward(expected.rend() - plot_at, expected.rend());
  backward.insert(backward.end(), expected.rbegin(), expected.rend() - plot_at);
  EXPECT_EQ(walk(Qt::ShiftModifier), backward);
}

// A click on a toolbar button moves the focus there: Space then presses
// that button, not the one focused before.
TEST_F(FocusTest, AClickOnAToolbarButtonTakesTheFocus) {
  button("Save\u2026")->setFocus();
  QToolButton* grid = toolButton("Grid");
  ASSERT_NE(grid, nullptr);
  QTest::mouseClick(grid, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_FALSE(tools().gridShown());
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_TRUE(tools().gridShown());
  EXPECT_EQ(QApplication::activeModalWidget(), &window) << "no save dialog";
}

// The focused plot is framed in the highlight colour, outside the plot's
// own pixels; without the focus the frame is gone.
TEST_F(FocusTest, ThePlotShowsWhenItHasTheFocus) {
  QWidget* frame = canvas().parentWidget();
  const QColor highlight = frame->palette().color(QPalette::Highlight);
  const auto framed = [&] {
    settle();
    const QImage shown = frame->grab().toImage();
    return QColor(shown.pixel(0, shown.height() / 2)) == highlight &&
           QColor(shown.pixel(shown.width() / 2, 0)) == highlight &&
           QColor(shown.pixel(shown.width() - 1, shown.height() / 2)) == highlight &&
           QColor(shown.pixel(shown.width() / 2, shown.height() - 1)) == highlight;
  };
  canvas().setFocus();
  EXPECT_TRUE(framed());
  button("Close")->setFocus();
  EXPECT_FALSE(framed());
  EXPECT_EQ(canvas().geometry(), frame->rect().marginsRemoved(QMargins(2, 2, 2, 2)));
}

// A toolbar button with the keyboard's focus is framed in the highlight
// colour and otherwise looks as it would without it: never filled, so never
// taken for a pressed button, whose look stays its own. In a light and in a
// dark colour scheme alike.
TEST_F(FocusTest, AFocusedToolbarButtonIsFramedNotFilled) {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 48));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Button, QColor(60, 60, 64));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  dark.setColor(QPalette::Highlight, QColor(90, 160, 255));
  struct Scheme {
    const char* name;
    QPalette palette;
  };
  const Scheme schemes[] = {{"light", window.palette()}, {"dark", dark}};
  for (const Scheme& scheme : schemes) {
    SCOPED_TRACE(scheme.name);
    window.setPalette(scheme.palette);
    settle();
    QToolButton* box = toolButton("Box");
    QToolButton* grid = toolButton("Grid");  // on: the pressed look
    ASSERT_NE(box, nullptr);
    ASSERT_NE(grid, nullptr);
    canvas().setFocus();
    settle();
    const QImage plain = box->grab().toImage();
    const QImage pressed = grid->grab().toImage();
    box->setFocus(Qt::TabFocusReason);
    settle();
    const QImage focused = box->grab().toImage();
    ASSERT_EQ(focused.size(), plain.size());
    const QColor highlight = box->palette().color(QPalette::Highlight);
    const int w = focused.width();
    const int h = focused.height();
    for (const QPoint& edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0),
                               QPoint(w / 2, h - 1), QPoint(1, h / 2), QPoint(w / 2, 1)}) {
      EXPECT_EQ(QColor(focused.pixel(edge)), highlight) << edge.x() << "," << edge.y();
    }
    // Inside the frame, what is there without the focus (the text's pixels
    // and the ground around them), and not the pressed look.
    int differing_from_plain = 0;
    int differing_from_pressed = 0;
    for (int y = 3; y < h - 3; ++y) {
      for (int x = 3; x < std::min(w, pressed.width()) - 3; ++x) {
        differing_from_plain += focused.pixel(x, y) != plain.pixel(x, y);
      }
    }
    const QRgb ground = plain.pixel(3, 3);
    for (int y = 3; y < pressed.height() - 3; ++y) {
      differing_from_pressed += pressed.pixel(3, y) != ground;
    }
    EXPECT_EQ(differing_from_plain, 0);
    EXPECT_GT(differing_from_pressed, 0) << "the pressed look is the plain one";
  }
}

}  // namespace
}  // namespace potential
