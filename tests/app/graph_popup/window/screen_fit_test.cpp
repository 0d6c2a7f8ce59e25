// SPDX-License-Identifier: GPL-3.0-or-later
// The window within its screen's free area, frame and all: made smaller
// where the screen is, moved onto it where it stands off it, and where
// even its controls do not fit, fitted all the same and said so once, on
// standard error and on its message line.
#include "app/graph_popup/window/screen_fit.hpp"

#include <functional>
#include <sstream>
#include <string>

#include "app/graph_popup/window/window_look.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

class ScreenFitTest : public test_support::WindowTest {
 protected:
  void SetUp() override {}  // each test shows the window where it needs it

  // Shows the window with its top left corner at `at`, on `screen`, and
  // gives the lines the program wrote on standard error (the toolkit's own
  // notes on the offscreen platform left out).
  std::string showAt(const char* screen, QPoint at) {
    window.hide();
    window.setScreen(test_support::screen_named(screen));
    window.move(at);
    testing::internal::CaptureStderr();
    window.show();
    settle();
    std::istringstream written(testing::internal::GetCapturedStderr());
    std::string said;
    for (std::string line; std::getline(written, line);) {
      if (line.rfind("potential:", 0) == 0) {
        said += line + "\n";
      }
    }
    return said;
  }
  QRect room() const { return window.screen()->availableGeometry(); }
};

TEST_F(ScreenFitTest, OnAScreenSmallerThanTheWindowItIsMadeSmallerToFit) {
  const QRect screen = test_support::screen_named("d-middling")->geometry();
  const std::string said = showAt("d-middling", screen.topLeft() + QPoint(10, 10));
  EXPECT_EQ(window.screen()->name(), "d-middling");
  EXPECT_TRUE(room().contains(window.frameGeometry()))
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  EXPECT_LT(window.width(), window_look::initial_size.width());
  EXPECT_LT(window.height(), window_look::initial_size.height());
  EXPECT_EQ(window.minimumSize(), window_look::minimum_size) << "its controls fit";
  EXPECT_EQ(said, "");
  EXPECT_EQ(window.messageText(), "");
}

// Where the free area is smaller than the controls need, the window fits
// it all the same, one line on standard error and the message line say
// why some controls are cut off and how to close it, and only once.
TEST_F(ScreenFitTest, OnAScreenTooSmallForItsControlsItFitsAndSaysSoOnce) {
  const QRect screen = test_support::screen_named("c-small")->geometry();
  const std::string said = showAt("c-small", screen.topLeft() + QPoint(5, 5));
  EXPECT_TRUE(room().contains(window.frameGeometry()))
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  EXPECT_LE(window.minimumWidth(), room().width());
  EXPECT_LE(window.minimumHeight(), room().height());
  EXPECT_EQ(said.rfind("potential: the screen's free area of 240x180 is smaller than the graph "
                       "window needs (",
                       0),
            0u)
      << said;
  EXPECT_NE(said.find("some of its controls are cut off; Esc closes it\n"), std::string::npos)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
  EXPECT_EQ(window.messageText(),
            "The screen is too small for this window: some controls are cut off. Esc closes it.");

  EXPECT_EQ(showAt("c-small", screen.topLeft() + QPoint(5, 5)), "") << "said once";
  EXPECT_TRUE(room().contains(window.frameGeometry()));
}

// A window that stands partly off the free area is moved onto it, frame
// and all, where it fits.
TEST_F(ScreenFitTest, AWindowStandingOffTheScreenIsMovedOntoIt) {
  const QRect plain = test_support::screen_named("a-plain")->geometry();
  const QPoint places[] = {{plain.left() + 100, plain.bottom() - 100},
                           {plain.left() - 200, plain.top() + 50},
                           {plain.left() + 50, plain.top() - 100}};
  for (const QPoint at : places) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    showAt("a-plain", at);
    EXPECT_TRUE(room().contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_EQ(window.size(), window_look::initial_size) << "where it fits it keeps its size";
  }
}

// Until the window manager has framed it the window is fitted again as it
// is placed; once the person has taken it over (a press or a turn of the
// wheel in the plot) it stays where they put it.
TEST_F(ScreenFitTest, OnceThePersonHasTheWindowItStaysWhereTheyPutIt) {
  struct Case {
    const char* name;
    std::function<void()> take;
    bool fitted_again;
  };
  const Case cases[] = {
      {"untouched", [] {}, true},
      {"a press in the plot",
       [this] {
         mouse(QEvent::MouseButtonPress, centre(), Qt::LeftButton, Qt::LeftButton);
         mouse(QEvent::MouseButtonRelease, centre(), Qt::LeftButton, Qt::NoButton);
       },
       false},
      {"a turn of the wheel", [this] { wheel(centre(), 120); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showAt("a-plain", QPoint(100, 100));
    c.take();
    const QPoint off(100, room().bottom() - 100);
    window.move(off);
    settle();
    EXPECT_EQ(room().contains(window.frameGeometry()), c.fitted_again);
    EXPECT_EQ(window.pos() == off, !c.fitted_again);
  }
}

}  // namespace
}  // namespace potential
