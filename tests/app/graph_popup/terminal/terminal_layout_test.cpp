// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_layout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/graph_popup/terminal/iterm_protocol.hpp"
#include "app/graph_popup/terminal/kitty_protocol.hpp"
#include "app/graph_popup/terminal/sixel_protocol.hpp"

namespace potential {
namespace {

TerminalAbilities sixel(int max_width = 0, int max_height = 0) {
  TerminalAbilities abilities;
  abilities.images = &sixel_protocol();
  abilities.offer.max_width = max_width;
  abilities.offer.max_height = max_height;
  return abilities;
}

TerminalAbilities kitty() {
  TerminalAbilities abilities;
  abilities.images = &kitty_protocol();
  return abilities;
}

TerminalAbilities iterm() {
  TerminalAbilities abilities;
  abilities.images = &iterm_protocol();
  return abilities;
}

// The image's size and the cells it covers, for the terminals and sizes
// people use; the numbers are what these terminals reported under Xvfb.
// The prompt's line must stay free, and the image be within what the
// terminal draws.
TEST(ImageLayout, FitsTheTerminalItsLimitsAndLeavesThePromptsLine) {
  struct Case {
    const char* terminal;
    TerminalSize size;
    TerminalAbilities abilities;
    ImageLayout expected;
  };
  const Case cases[] = {
      // xterm counts its 2-pixel border in the kernel's pixel size.
      {"xterm 80x24, 10 pt",
       {80, 24, 644, 412},
       sixel(640, 408),
       {&sixel_protocol(), 640, 390, 80, 23, true, 1.21}},
      {"xterm 90x30, 10 pt",
       {90, 30, 724, 514},
       sixel(720, 510),
       {&sixel_protocol(), 720, 492, 90, 29, true, 1.21}},
      // Wider than xterm's 1000-pixel limit: both sides shrunk by one
      // factor, the shape of the text area kept.
      {"xterm 84x28, 14 pt",
       {84, 28, 1012, 676},
       sixel(1000, 672),
       {&sixel_protocol(), 1000, 642, 84, 27, true, 1.71}},
      {"xterm 120x40, 14 pt",
       {120, 40, 1444, 964},
       sixel(1000, 960),
       {&sixel_protocol(), 1000, 648, 84, 27, true, 1.71}},
      {"xterm 150x50, 12 pt",
       {150, 50, 1504, 1004},
       sixel(1000, 1000),
       {&sixel_protocol(), 1000, 648, 100, 33, true, 1.42}},
      // Higher than the limit: the width follows the height down.
      {"a tall sixel terminal",
       {40, 60, 400, 1200},
       sixel(1000, 1000),
       {&sixel_protocol(), 338, 996, 34, 50, true, 1.06}},
      // Foot at scale 2: cells of 20 x 40, text 26 pixels high, and the
      // labels as tall.
      {"foot 80x24 at scale 2",
       {80, 24, 1600, 960},
       sixel(),
       {&sixel_protocol(), 1600, 918, 80, 23, true, 2.85}},
      {"mlterm 80x24, no geometry",
       {80, 24, 800, 456},
       sixel(),
       {&sixel_protocol(), 800, 432, 80, 23, true, 1.35}},
      {"kitty 100x31",
       {100, 31, 800, 527},
       kitty(),
       {&kitty_protocol(), 800, 510, 100, 30, true, 1.21}},
      // No pixel size anywhere: today's 10 x 20 cells; kitty scales into
      // the cells it is given, a sixel terminal's rows are a guess.
      {"kitty, no sizes", {80, 24, 0, 0}, kitty(), {&kitty_protocol(), 800, 460, 80, 23, true, 1}},
      {"WezTerm, no sizes",
       {80, 24, 0, 0},
       iterm(),
       {&iterm_protocol(), 800, 460, 80, 23, true, 1}},
      {"sixel, no sizes", {80, 24, 0, 0}, sixel(), {&sixel_protocol(), 800, 456, 80, 23, false, 1}},
      // The largest image drawn.
      {"kitty on a 4K screen, small font",
       {640, 240, 5120, 2880},
       kitty(),
       {&kitty_protocol(), 3840, 2160, 480, 180, true, 1}},
      // A terminal that reports cells of a million pixels: the products of
      // columns and cells would overflow an int.
      {"kitty, cells of a million pixels reported",
       {3000, 2500, 0, 0},
       [] {
         TerminalAbilities huge = kitty();
         huge.cell_width = 1'000'000;
         huge.cell_height = 1'000'000;
         return huge;
       }(),
       {&kitty_protocol(), 3840, 2160, 1, 1, true, 10.8}},
  };
  for (const Case& c : cases) {
    const std::optional<ImageLayout> layout = image_layout(c.size, c.abilities);
    ASSERT_TRUE(layout.has_value()) << c.terminal;
    EXPECT_EQ(layout->protocol->name(), c.expected.protocol->name()) << c.terminal;
    EXPECT_EQ(layout->width, c.expected.width) << c.terminal;
    EXPECT_EQ(layout->height, c.expected.height) << c.terminal;
    EXPECT_EQ(layout->columns, c.expected.columns) << c.terminal;
    EXPECT_EQ(layout->rows, c.expected.rows) << c.terminal;
    EXPECT_EQ(layout->rows_known, c.expected.rows_known) << c.terminal;
    EXPECT_NEAR(layout->scale, c.expected.scale, 0.005) << c.terminal;
    EXPECT_LT(layout->rows, c.size.lines) << c.terminal << ": no line left for the prompt";
    EXPECT_LE(layout->columns, c.size.columns) << c.terminal;
  }
}

TEST(ImageLayout, NoImageWhereTheTerminalShowsNoneOrItWouldBeUnreadable) {
  EXPECT_FALSE(image_layout({80, 24, 800, 480}, TerminalAbilities{}).has_value());
  EXPECT_FALSE(image_layout({19, 24, 190, 480}, sixel()).has_value());  // 190 pixels wide
  EXPECT_FALSE(image_layout({80, 6, 800, 120}, sixel()).has_value());   // 100 pixels high
  EXPECT_TRUE(image_layout({80, 8, 800, 160}, kitty()).has_value());    // 140 high
}

TEST(CellSize, FromTheKernelElseTheTerminalsReportElseTheDefault) {
  TerminalAbilities reported;
  reported.cell_width = 9;
  reported.cell_height = 18;
  const CellSize from_kernel = cell_size({80, 24, 644, 412}, reported);
  EXPECT_EQ(from_kernel.width, 8);
  EXPECT_EQ(from_kernel.height, 17);
  EXPECT_TRUE(from_kernel.known);
  const CellSize from_report = cell_size({80, 24, 0, 0}, reported);
  EXPECT_EQ(from_report.width, 9);
  EXPECT_EQ(from_report.height, 18);
  EXPECT_TRUE(from_report.known);
  const CellSize guessed = cell_size({80, 24, 0, 0}, TerminalAbilities{});
  EXPECT_EQ(guessed.width, default_cell_width);
  EXPECT_EQ(guessed.height, default_cell_height);
  EXPECT_FALSE(guessed.known);
}

TEST(WrapWords, BreaksAtSpacesAndOnlyInsideWordsLongerThanALine) {
  const std::string message =
      "V tegen x: the terminal is too small for the graph (23x8; it needs 24x8)";
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  const Case cases[] = {
      {message, 23, "V tegen x: the terminal\nis too small for the\ngraph (23x8; it needs\n24x8)"},
      {message, 200, message},
      {"Press Enter to continue", 23, "Press Enter to continue"},
      {"Press Enter to continue", 10, "Press\nEnter to\ncontinue"},
      {"Press Enter to continue", 5, "Press\nEnter\nto\nconti\nnue"},
      {"  two  spaces ", 20, "two spaces"},
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    const std::string wrapped = wrap_words(c.text, c.width);
    EXPECT_EQ(wrapped, c.expected) << c.width;
    std::size_t start = 0;
    for (std::size_t end = wrapped.find('\n');; end = wrapped.find('\n', start)) {
      const std::size_t length = (end == std::string::npos ? wrapped.size() : end) - start;
      EXPECT_LE(length, static_cast<std::size_t>(c.width)) << wrapped;
      if (end == std::string::npos) {
        break;
      }
      start = end + 1;
    }
  }
}

}  // namespace
}  // namespace potential
