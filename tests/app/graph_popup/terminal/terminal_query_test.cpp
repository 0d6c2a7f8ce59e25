// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_query.hpp"

#include <gtest/gtest.h>

#include <string>

namespace potential {
namespace {

// What terminals answer to the queries, and what that says they show.
TEST(TerminalQuery, RepliesSayWhichImagesTheTerminalShows) {
  struct Case {
    const char* terminal;
    std::string received;
    bool kitty;
    bool sixel;
    bool answered;
  };
  const Case cases[] = {
      {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", false, true, true},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false, true},
      {"WezTerm: both", "\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c", true, true, true},
      {"a VT100", "\x1b[?1;2c", false, false, true},
      {"a VT132, whose class is 4", "\x1b[?4;6c", false, false, true},
      {"kitty's refusal", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", false, false, true},
      {"tmux", "\x1b[?1;2c", false, false, true},
      {"keys typed meanwhile", "ab\r\x1b[?62;4c", false, true, true},
      {"nothing yet", "", false, false, false},
      {"half a reply", "\x1b[?62;4", false, false, false},
  };
  for (const Case& c : cases) {
    const TerminalAbilities abilities = parse_terminal_replies(c.received);
    EXPECT_EQ(abilities.kitty_images, c.kitty) << c.terminal;
    EXPECT_EQ(abilities.sixel_images, c.sixel) << c.terminal;
    EXPECT_EQ(abilities.answered, c.answered) << c.terminal;
    EXPECT_EQ(replies_complete(c.received), c.answered) << c.terminal;
  }
}

TEST(TerminalQuery, ThePixelSizeComesFromTheWindowReport) {
  const TerminalAbilities abilities = parse_terminal_replies("\x1b[4;480;800t\x1b[?62;4c");
  EXPECT_EQ(abilities.pixel_width, 800);
  EXPECT_EQ(abilities.pixel_height, 480);
  const TerminalAbilities none = parse_terminal_replies("\x1b[?62;4c");
  EXPECT_EQ(none.pixel_width, 0);
  EXPECT_EQ(none.pixel_height, 0);
  // Numbers no terminal has are held, not overflowed.
  const TerminalAbilities huge = parse_terminal_replies("\x1b[4;99999999999999;5t\x1b[?62c");
  EXPECT_EQ(huge.pixel_height, 1000000);
}

}  // namespace
}  // namespace potential
