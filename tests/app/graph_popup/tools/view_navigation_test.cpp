// SPDX-License-Identifier: GPL-3.0-or-later
// The view and its history, as the keys, the drags and the wheel change
// them.
#include "app/graph_popup/tools/view_navigation.hpp"

#include <functional>
#include <string>

#include "tools_fixture.hpp"

namespace potential {
namespace {

using test_support::alt;
using test_support::same_view;
using test_support::shift;
using NavigationTest = test_support::PlotToolsTest;

TEST_F(NavigationTest, AxesHoldAllTheDataWithAMargin) {
  const PlotView now = view();
  EXPECT_LT(now.x.lower, -0.5);
  EXPECT_GT(now.x.upper, 0.4);
  EXPECT_LT(now.y.lower, 0.0);
  EXPECT_GT(now.y.upper, 4.0);
  EXPECT_LT(now.x.upper - now.x.lower, 0.9 * 1.2);  // a margin, not a loose fit
  EXPECT_EQ(now, tools.samples().fittedView(Scale::linear, Scale::linear));
  EXPECT_EQ(tools.history().current(), now);
  EXPECT_FALSE(tools.history().canGoBack());
}

TEST_F(NavigationTest, DoubleClickAndRFitTheViewAgain) {
  const PlotView fitted = view();
  person.key(Key::plus);
  person.key(Key::right, shift);
  person.key(Key::r);
  EXPECT_TRUE(same_view(view(), fitted));

  person.key(Key::minus);
  person.doubleClick(person.centre());
  EXPECT_TRUE(same_view(view(), fitted));
  person.key(Key::backspace);  // the fit was a step of its own
  EXPECT_FALSE(same_view(view(), fitted));
}

// + and - about the centre, a quarter each way; Shift + arrows a tenth of
// the view; on a log axis in decades.
TEST_F(NavigationTest, KeysZoomAboutTheCentreAndPan) {
  const PlotView before = view();
  const Axis x = before.x;
  const Axis y = before.y;
  struct Case {
    const char* name;
    Key key;
    Modifiers modifiers;
    PlotView after;
  };
  const Case cases[] = {
      {"+", Key::plus, {}, zoomed(before, 1.25)},
      {"=", Key::equal, {}, zoomed(before, 1.25)},
      {"-", Key::minus, {}, zoomed(before, 0.8)},
      {"Shift+Right", Key::right, shift, {panned(x, 0.1), y}},
      {"Shift+Left", Key::left, shift, {panned(x, -0.1), y}},
      {"Shift+Up", Key::up, shift, {x, panned(y, 0.1)}},
      {"Shift+Down", Key::down, shift, {x, panned(y, -0.1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    person.key(Key::r);
    person.key(c.key, c.modifiers);
    EXPECT_TRUE(same_view(view(), c.after));
  }
  person.key(Key::r);
  person.key(Key::plus);
  const PlotView now = view();
  EXPECT_NEAR(now.x.upper - now.x.lower, (x.upper - x.lower) / 1.25, 1e-12);
  EXPECT_NEAR(now.x.lower + (now.x.upper - now.x.lower) / 2, x.lower + (x.upper - x.lower) / 2,
              1e-12);

  // Log y: a tenth of its decades at a time.
  person.key(Key::l);
  const Axis log_y = view().y;
  person.key(Key::up, shift);
  EXPECT_NEAR(std::log10(view().y.lower),
              std::log10(log_y.lower) + 0.1 * std::log10(log_y.upper / log_y.lower), 1e-12);
}

// Every zoom, pan, drag, box, fit and change of scale is a step to go back
// and forward through, as in a browser.
TEST_F(NavigationTest, BackAndForwardStepThroughTheViews) {
  const PlotView fitted = view();
  person.key(Key::plus);
  const PlotView zoomed_in = view();
  person.key(Key::right, shift);
  const PlotView panned_right = view();
  person.drag(person.centre(), person.centre() + PixelPoint{30, 20}, MouseButton::left);
  const PlotView dragged = view();
  EXPECT_FALSE(same_view(dragged, panned_right));
  person.wheel(person.centre(), 1);
  const PlotView wheeled = view();
  person.key(Key::k);
  EXPECT_TRUE(tools.isAvailable(CommandId::back));
  EXPECT_FALSE(tools.isAvailable(CommandId::forward));

  struct Step {
    Key key;
    Modifiers modifiers;
    PlotView expected;
  };
  const Step steps[] = {
      {Key::backspace, {}, wheeled},  {Key::backspace, {}, dragged},
      {Key::left, alt, panned_right}, {Key::backspace, {}, zoomed_in},
      {Key::backspace, {}, fitted},   {Key::backspace, {}, fitted},  // nothing before
      {Key::right, alt, zoomed_in},
  };
  for (const Step& step : steps) {
    person.key(step.key, step.modifiers);
    EXPECT_TRUE(same_view(view(), step.expected));
  }
  EXPECT_TRUE(tools.isAvailable(CommandId::forward));

  person.key(Key::r);  // a new step drops the views ahead
  EXPECT_FALSE(tools.history().canGoForward());
  EXPECT_FALSE(tools.isAvailable(CommandId::forward));
  person.key(Key::backspace);
  EXPECT_TRUE(same_view(view(), zoomed_in));
}

// A drag is one step, taken when the button is let go; nothing is recorded
// while a button is held, whatever else changes the view meanwhile.
TEST_F(NavigationTest, ADragIsOneStepTakenAtTheRelease) {
  const PlotView fitted = view();
  const PixelPoint from = person.centre();
  person.press(from, MouseButton::left);
  for (int step = 1; step <= 5; ++step) {
    person.moveHolding(from + PixelPoint{8.0 * step, 5.0 * step}, MouseButton::left);
  }
  person.wheel(from + PixelPoint{40, 25}, 1);
  EXPECT_FALSE(tools.history().canGoBack());  // not while the button is down
  EXPECT_TRUE(tools.dragging());
  person.release(from + PixelPoint{40, 25}, MouseButton::left);
  EXPECT_FALSE(tools.dragging());
  EXPECT_TRUE(tools.history().canGoBack());
  person.key(Key::backspace);
  EXPECT_TRUE(same_view(view(), fitted));
}

// Inside the axes a drag moves both axes, on an axis's strip outside them
// (below for x, left for y) that axis alone, and elsewhere (the title, the
// right margin) nothing; the data under the pointer stays under it.
TEST_F(NavigationTest, ADragPansTheAxesUnderThePointer) {
  const PixelRect axes = person.axes();
  struct Case {
    const char* name;
    PixelPoint from;
    bool moves_x;
    bool moves_y;
  };
  const Case cases[] = {
      {"inside", person.centre(), true, true},
      {"on the x axis's labels", {person.centre().x, axes.bottom + 12}, true, false},
      {"on the y axis's labels", {axes.left - 12, person.centre().y}, false, true},
      {"on the title", {person.centre().x, axes.top - 12}, false, false},
      {"right of the axes", {axes.right + 6, person.centre().y}, false, false},
      {"in the corner below and left", {axes.left - 12, axes.bottom + 12}, false, false},
  };
  const PixelPoint by{-60, 35};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    person.key(Key::r);
    const PlotView before = view();
    const double x_under = person.xAt(c.from);
    const double y_under = person.yAt(c.from);
    person.drag(c.from, c.from + by, MouseButton::left);
    EXPECT_EQ(view().x == before.x, !c.moves_x);
    EXPECT_EQ(view().y == before.y, !c.moves_y);
    if (c.moves_x) {
      EXPECT_NEAR(person.xAt(c.from + by), x_under, 1e-12);
    }
    if (c.moves_y) {
      EXPECT_NEAR(person.yAt(c.from + by), y_under, 1e-12);
    }
  }
}

// Log axes pan in decades: the value under the pointer stays under it.
TEST_F(NavigationTest, ADragOnLogAxesKeepsTheValueUnderThePointer) {
  person.key(Key::k);
  person.key(Key::l);
  const PixelPoint from = person.centre();
  const double x_under = person.xAt(from);
  const double y_under = person.yAt(from);
  const PlotView before = view();
  person.drag(from, from + PixelPoint{90, -70}, MouseButton::left);
  EXPECT_NEAR(person.xAt(from + PixelPoint{90, -70}) / x_under, 1, 1e-12);
  EXPECT_NEAR(person.yAt(from + PixelPoint{90, -70}) / y_under, 1, 1e-12);
  // The decades shown are as many as before.
  EXPECT_NEAR(view().x.upper / view().x.lower, before.x.upper / before.x.lower, 1e-9);
}

// Each notch away from the person narrows the view to 0.85 of its width
// about the pointer (towards widens it); over an axis's strip that axis
// alone; where there is no axis, nothing.
TEST_F(NavigationTest, TheWheelZoomsAboutThePointer) {
  const PixelRect axes = person.axes();
  struct Case {
    const char* name;
    PixelPoint at;
    double notches;
    bool zooms_x;
    bool zooms_y;
  };
  const PixelPoint inside{axes.left + 100, axes.top + 80};
  const Case cases[] = {
      {"inside, in", inside, 1, true, true},
      {"inside, out", inside, -2, true, true},
      {"inside, a fine wheel's half notch", inside, 0.5, true, true},
      {"over the x axis", {inside.x, axes.bottom + 10}, 1, true, false},
      {"over the y axis", {axes.left - 10, inside.y}, 1, false, true},
      {"over the title", {inside.x, axes.top - 10}, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    person.key(Key::r);
    const PlotView before = view();
    const double x_under = person.xAt(c.at);
    const double y_under = person.yAt(c.at);
    person.wheel(c.at, c.notches);
    const double share = std::pow(0.85, c.notches);
    const PlotView now = view();
    const auto width = [](const Axis& axis) { return axis.upper - axis.lower; };
    EXPECT_NEAR(width(now.x), c.zooms_x ? width(before.x) * share : width(before.x), 1e-12);
    EXPECT_NEAR(width(now.y), c.zooms_y ? width(before.y) * share : width(before.y), 1e-12);
    if (c.zooms_x) {
      EXPECT_NEAR(person.xAt(c.at), x_under, 1e-12);
    }
    if (c.zooms_y) {
      EXPECT_NEAR(person.yAt(c.at), y_under, 1e-12);
    }
  }
  // On a log axis in decades, about the value under the pointer.
  person.key(Key::l);
  const Axis log_y = view().y;
  const double y_under = person.yAt(inside);
  person.wheel(inside, 1);
  EXPECT_NEAR(std::log(view().y.upper / view().y.lower), 0.85 * std::log(log_y.upper / log_y.lower),
              1e-12);
  EXPECT_NEAR(person.yAt(inside) / y_under, 1, 1e-12);
}

// However far the wheel or the keys go, the view stays one the plot can
// draw: finite, ordered, positive on a log axis.
TEST_F(NavigationTest, ViewsStayDrawableHoweverFarTheyGo) {
  const std::function<void()> ways[] = {
      [this] { person.wheel(person.centre(), 4000); },
      [this] { person.wheel(person.centre(), -4000); },
      [this] { person.wheel(person.centre(), 1e300); },
      [this] {
        for (int i = 0; i < 4000; ++i) {
          person.key(Key::plus);
        }
      },
      [this] {
        for (int i = 0; i < 4000; ++i) {
          person.key(Key::minus);
        }
      },
      [this] {
        person.key(Key::l);
        for (int i = 0; i < 300; ++i) {
          person.key(Key::down, shift);
        }
      },
  };
  for (const auto& way : ways) {
    person.key(Key::r);
    way();
    for (const Axis& axis : {view().x, view().y}) {
      EXPECT_TRUE(std::isfinite(axis.lower) && std::isfinite(axis.upper));
      EXPECT_LT(axis.lower, axis.upper);
      EXPECT_EQ(axis, drawable(axis));
      EXPECT_TRUE(axis.scale == Scale::linear || axis.lower > 0);
    }
    if (view().y.scale == Scale::log) {
      person.key(Key::l);
    }
  }
}

// Switching an axis to log fits that axis to what the log scale can show
// and leaves the other as it was; the samples it cannot show are left out,
// and the message line says how many for as long as a log scale is on.
TEST_F(NavigationTest, LogScalesLeaveOutWhatTheyCannotShowAndSaySo) {
  person.key(Key::plus);
  const Axis zoomed_x = view().x;
  person.key(Key::l);
  PlotView now = view();
  EXPECT_EQ(now.y.scale, Scale::log);
  EXPECT_EQ(now.x, zoomed_x);
  EXPECT_GT(now.y.lower, 0.0);
  EXPECT_LT(now.y.lower, 0.5);
  EXPECT_GT(now.y.upper, 4.0);
  EXPECT_FALSE(tools.samples().drawn(5));  // y = 0
  EXPECT_EQ(tools.messageText(),
            "1 sample is left out: the log scale cannot show zero, negative or infinite values.");

  person.key(Key::k);  // x = -0.5 goes too
  now = view();
  EXPECT_EQ(now.x.scale, Scale::log);
  EXPECT_GT(now.x.lower, 0.0);
  EXPECT_EQ(tools.messageText(),
            "2 samples are left out: the log scale cannot show zero, negative or infinite values.");

  person.key(Key::l);
  person.key(Key::k);
  now = view();
  EXPECT_FALSE(now.x.scale == Scale::log || now.y.scale == Scale::log);
  EXPECT_EQ(tools.messageText(), "");
  EXPECT_TRUE(tools.samples().drawn(5));
}

}  // namespace
}  // namespace potential
