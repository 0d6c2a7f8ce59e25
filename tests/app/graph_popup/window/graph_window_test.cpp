// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window as a whole: its title, its toolbar's states, the keys
// that press buttons and the ones that close it, Esc's order, the help
// window, and its status lines at the smallest size.
#include "app/graph_popup/window/graph_window.hpp"

#include <QClipboard>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>
#include <string>

#include "app/graph_popup/window/status_lines.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

using GraphWindowTest = test_support::WindowTest;
using test_support::same_view;

// The title is the graph's, as UTF-8; bytes that are not show as the
// replacement character.
TEST(GraphWindowTitle, IsTheGraphsTitle) {
  struct Case {
    const char* title;
    QString shown;
  };
  const Case cases[] = {
      {"V tegen x", "V tegen x"},
      {"\xce\xa6 (V) tegen x \xe2\x80\x94 \xc2\xb5m", QString::fromUtf8("Φ (V) tegen x — µm")},
      {"V \xff x", QString("V ") + QChar::ReplacementCharacter + " x"},
  };
  for (const Case& c : cases) {
    RunState run;
    const GraphWindow window({c.title, test_support::unsorted_x, test_support::unsorted_y}, run);
    EXPECT_EQ(window.windowTitle(), c.shown) << c.title;
  }
}

// The toolbar's buttons show the tools' states as they change, by key or
// by a click on the button: checked while on, disabled while there is
// nowhere to go.
TEST_F(GraphWindowTest, TheToolbarShowsTheStateOfEachTool) {
  QToolButton* back = toolButton("Back");
  QToolButton* forward = toolButton("Forward");
  QToolButton* grid = toolButton("Grid");
  QToolButton* log_y = toolButton("Log y");
  QToolButton* log_x = toolButton("Log x");
  QToolButton* box = toolButton("Box");
  ASSERT_TRUE(back && forward && grid && log_y && log_x && box);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  EXPECT_TRUE(grid->isChecked());
  EXPECT_FALSE(log_y->isChecked() || log_x->isChecked() || box->isChecked());

  key(Qt::Key_Plus);
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  key(Qt::Key_Backspace);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_TRUE(forward->isEnabled());
  key(Qt::Key_L);
  key(Qt::Key_K);
  key(Qt::Key_G);
  key(Qt::Key_Z);
  EXPECT_TRUE(log_y->isChecked());
  EXPECT_TRUE(log_x->isChecked());
  EXPECT_FALSE(grid->isChecked());
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(back->isEnabled()) << "a change of scale is a step";

  struct Click {
    QToolButton* button;
    std::function<bool()> on;  // the tool's own state
  };
  const Click clicks[] = {
      {box, [this] { return tools().boxArmed(); }},
      {grid, [this] { return tools().gridShown(); }},
      {log_y, [this] { return view().y.scale == Scale::log; }},
      {log_x, [this] { return view().x.scale == Scale::log; }},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.button->text().toStdString());
    for (int twice = 0; twice < 2; ++twice) {
      const bool was = click.on();
      QTest::mouseClick(click.button, Qt::LeftButton);
      settle();
      EXPECT_EQ(click.on(), !was);
      EXPECT_EQ(click.button->isChecked(), click.on());
    }
  }
  const PlotView now = view();
  QTest::mouseClick(back, Qt::LeftButton);
  settle();
  EXPECT_FALSE(same_view(view(), now));
  EXPECT_TRUE(forward->isEnabled());
  QTest::mouseClick(forward, Qt::LeftButton);
  settle();
  EXPECT_TRUE(same_view(view(), now));
}

// Return, Enter and Space press the focused button, a push button's or
// the toolbar's; with the plot focused they do nothing; none closes the
// window.
TEST_F(GraphWindowTest, ReturnEnterAndSpacePressTheFocusedButtonAndNeverClose) {
  const Qt::Key presses[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};
  for (const Qt::Key press : presses) {
    SCOPED_TRACE(press);
    QGuiApplication::clipboard()->clear();
    button("Copy points")->setFocus();
    key(press);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), test_support::unsorted_points);

    const bool grid = tools().gridShown();
    toolButton("Grid")->setFocus();
    key(press);
    EXPECT_EQ(tools().gridShown(), !grid);
    EXPECT_TRUE(window.isVisible());

    canvas().setFocus();
    const PlotView before = view();
    key(press);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(same_view(view(), before));
    EXPECT_EQ(QApplication::focusWidget(), &canvas());
  }
}

// Esc, the Close button and the window manager's close each dismiss the
// window, as a cancel.
TEST_F(GraphWindowTest, EscTheCloseButtonAndTheWindowManagerDismissIt) {
  const std::function<void()> closers[] = {
      [this] { key(Qt::Key_Escape); },
      [this] { QTest::mouseClick(button("Close"), Qt::LeftButton); },
      [this] { window.close(); },
  };
  for (const auto& close : closers) {
    backToWindow();
    window.setResult(-1);
    close();
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
  }
}

// Esc first lets go of whatever is armed or under way, the help window
// included, and closes the window only when nothing is: a graph is never
// lost to an Esc meant for the box tool, a drag or the help. The Close
// button is the same.
TEST_F(GraphWindowTest, EscLetsGoOfWhatIsUnderWayBeforeItCloses) {
  struct State {
    const char* name;
    std::function<void()> enter;
    std::function<bool()> held;  // whether it is still armed, under way or open
  };
  const State states[] = {
      {"the box tool armed", [this] { key(Qt::Key_Z); }, [this] { return tools().boxArmed(); }},
      {"a box being drawn",
       [this] {
         mouse(QEvent::MouseButtonPress, centre(), Qt::RightButton, Qt::RightButton);
         mouse(QEvent::MouseMove, centre() + QPointF(60, 40), Qt::NoButton, Qt::RightButton);
       },
       [this] { return tools().boxDrawing(); }},
      {"the view being dragged",
       [this] {
         mouse(QEvent::MouseButtonPress, centre(), Qt::LeftButton, Qt::LeftButton);
         mouse(QEvent::MouseMove, centre() + QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
       },
       [this] { return tools().dragging(); }},
      {"the help open",
       [this] {
         key(Qt::Key_F1);
         activate();
       },
       [this] { return window.help() != nullptr; }},
      {"the box tool armed and the help open",
       [this] {
         key(Qt::Key_Z);
         key(Qt::Key_F1);
         activate();
       },
       [this] { return tools().boxArmed() || window.help() != nullptr; }},
  };
  for (const State& state : states) {
    for (const bool by_button : {false, true}) {
      SCOPED_TRACE(std::string(state.name) + (by_button ? ", Close clicked" : ", Esc"));
      backToWindow();
      key(Qt::Key_R);
      const PlotView before = view();
      state.enter();
      settle();
      ASSERT_TRUE(state.held());
      if (by_button) {
        button("Close")->click();
      } else {
        key(Qt::Key_Escape);
      }
      settle();
      EXPECT_TRUE(window.isVisible());
      EXPECT_FALSE(state.held());
      // What a drag had done is undone, and the rest of it moves nothing.
      mouse(QEvent::MouseMove, centre() + QPointF(120, 80), Qt::NoButton, Qt::LeftButton);
      mouse(QEvent::MouseButtonRelease, centre() + QPointF(120, 80), Qt::LeftButton, Qt::NoButton);
      mouse(QEvent::MouseButtonRelease, centre() + QPointF(120, 80), Qt::RightButton, Qt::NoButton);
      settle();
      EXPECT_TRUE(same_view(view(), before));
      key(Qt::Key_Escape);
      EXPECT_FALSE(window.isVisible()) << "a second Esc closes the window";
    }
  }
}

// The help: F1, ? or its button open it beside the plot, not modal, with
// every control in it, and the plot keeps its keys; asked again it is the
// same window, raised; Esc typed in it closes it and not the graph; once
// it is closed, Esc closes the graph again.
TEST_F(GraphWindowTest, TheHelpListsTheControlsBesideThePlot) {
  for (const std::function<void()>& open :
       {std::function<void()>([this] { key(Qt::Key_F1); }),
        std::function<void()>([this] { key(Qt::Key_Question); }),
        std::function<void()>([this] { QTest::mouseClick(toolButton("Help"), Qt::LeftButton); })}) {
    backToWindow();
    open();
    QMessageBox* help = window.help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->windowTitle(), "Controls");
    EXPECT_EQ(help->text().toStdString(), window_help_text());
    EXPECT_TRUE(help->text().contains("within 20 pixels"));
    for (QAction* action : window.actions()) {
      EXPECT_TRUE(help->text().contains(action->text() + ": ")) << action->text().toStdString();
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
    activate();  // back to the plot, whose keys work beside the help
    key(Qt::Key_G);
    EXPECT_FALSE(tools().gridShown());
    key(Qt::Key_G);
    key(Qt::Key_F1);
    EXPECT_EQ(window.help(), help) << "one help window";
    EXPECT_EQ(window.findChildren<QMessageBox*>().size(), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(help)) << "raised";
  }
  QMessageBox* help = window.help();
  QTest::keyClick(help, Qt::Key_Escape);
  settle();
  EXPECT_EQ(window.help(), nullptr);
  EXPECT_TRUE(window.isVisible());
  backToWindow();
  key(Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible()) << "the help once closed, Esc closes the graph";
}

// At the smallest size the window allows, the status lines neither run
// into each other nor grow: the readout stays whole, the pointer's
// coordinates give way, and a long message is shortened in the middle
// (its whole text in the tooltip) without moving the plot; the buttons
// keep their size.
TEST_F(GraphWindowTest, TheStatusLinesStayOneLineAndApartAtTheSmallestSize) {
  window.resize(window.minimumSize());
  settle();
  hover(pixelOf(2));
  const ReadoutLine& line = window.readoutLine();
  EXPECT_EQ(window.readoutText(), "i = 2   x = 0.2   y = 2");
  EXPECT_EQ(line.sampleRect().width(), line.fontMetrics().horizontalAdvance(window.readoutText()));
  EXPECT_FALSE(window.pointerText().isEmpty());
  EXPECT_FALSE(line.sampleRect().intersects(line.pointerRect()));
  EXPECT_EQ(line.height(), line.sizeHint().height());

  const int plot_height = canvas().height();
  QTemporaryDir directory;
  window.save(directory.filePath("a/folder/that/is/not/there/with/a/long/name/graph.png"));
  settle();
  EXPECT_EQ(canvas().height(), plot_height);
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

}  // namespace
}  // namespace potential
