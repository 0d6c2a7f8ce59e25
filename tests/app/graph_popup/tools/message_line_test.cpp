// SPDX-License-Identifier: GPL-3.0-or-later
// The message line: what the last action did, until the next begins, then
// the marks' difference and what a log scale leaves out.
#include "app/graph_popup/tools/message_line.hpp"

#include <functional>

#include "tools_fixture.hpp"

namespace potential {
namespace {

using MessageLineTest = test_support::PlotToolsTest;

TEST(MessageLine, ThePartsThereAreStandThreeSpacesApart) {
  MessageLine line;
  EXPECT_EQ(line.text("", ""), "");
  EXPECT_EQ(line.text("B \u2212 A: \u0394x = 1", ""), "B \u2212 A: \u0394x = 1");
  line.show("Saved /tmp/a.png");
  EXPECT_EQ(line.text("", ""), "Saved /tmp/a.png");
  EXPECT_EQ(line.text("diff", "left out"), "Saved /tmp/a.png   diff   left out");
  EXPECT_EQ(line.text("", "left out"), "Saved /tmp/a.png   left out");
  line.beginAction();
  EXPECT_EQ(line.text("diff", "left out"), "diff   left out");

  EXPECT_EQ(left_out_text(0), "");
  EXPECT_EQ(left_out_text(1),
            "1 sample is left out: the log scale cannot show zero, negative or infinite values.");
  EXPECT_EQ(left_out_text(2),
            "2 samples are left out: the log scale cannot show zero, negative or infinite "
            "values.");
}

// A message stays through what is no action (moving the pointer, leaving
// the plot, a release), and goes at the next that is: any command, press,
// double-click or wheel turn.
TEST_F(MessageLineTest, AMessageStaysUntilTheNextActionBegins) {
  const PixelPoint at = person.centre();
  const std::function<void()> kept[] = {
      [&] { person.hover(at); },
      [&] { person.leave(); },
      [&] { person.release(at, MouseButton::left); },
      [&] {
        tools.resize({600, 400, 1});
      },
      [&] { person.key(Key::return_key); },
  };
  for (const auto& input : kept) {
    tools.showMessage("Could not save /x/graph.png: No such file or directory");
    input();
    EXPECT_EQ(tools.messageText(), "Could not save /x/graph.png: No such file or directory");
  }
  const std::function<void()> actions[] = {
      [&] { person.key(Key::g); },
      [&] { person.key(Key::f1); },  // the shell's own commands too
      [&] {
        person.press(at, MouseButton::right);
        person.release(at, MouseButton::right);
      },
      [&] { person.wheel(at, 1); },
      [&] { person.doubleClick(at); },
  };
  for (const auto& action : actions) {
    tools.showMessage("Saved /tmp/graph.png");
    action();
    EXPECT_EQ(tools.messageText(), "");
  }
}

}  // namespace
}  // namespace potential
