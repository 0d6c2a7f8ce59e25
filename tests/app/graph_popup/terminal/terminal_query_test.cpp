// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_query.hpp"

#include <gtest/gtest.h>

#include <string>

namespace potential {
namespace {

// What terminals answer to the queries, and what that says they show.
// The replies are the ones these terminals gave under Xvfb.
TEST(TerminalQuery, RepliesSayWhichImagesTheTerminalShowsAndItsLimits) {
  // The last three columns are 0 where the replies give no number to use, so a failed query and a
  // missing one look the same in the result.
  struct Case {
    const char* terminal;
    std::string received;
    bool kitty;
    bool sixel;
    bool answered;
    int colours;
    int max_width;
    int max_height;
  };
  // The first number of the attributes reply is the terminal's class and the features follow it:
  // "?62;4c" gives sixel, while "?4;6c" has its 4 in the class position and gives none. In a
  // register reply the second number is a status. mlterm's "?1;3;0S" carries status 3 and must
  // leave the 1024 read just before it as it was. Kitty images need the OK; a refusal is a reply
  // too, but gives none.
  const Case cases[] = {
      {"xterm -ti vt340 at 84x28",
       "\x1b[?1;0;1024S\x1b[?2;0;1000;672S\x1b[?63;1;2;4;6;9;15;16;22;28c", false, true, true, 1024,
       1000, 672},
      {"mlterm: no geometry", "\x1b[?1;0;1024S\x1b[?1;3;0S\x1b[?63;1;2;3;4;6;7;15;18;22;29c", false,
       true, true, 1024, 0, 0},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false, true, 0, 0, 0},
      {"WezTerm: both", "\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c", true, true, true, 0, 0, 0},
      {"a VT100", "\x1b[?1;2c", false, false, true, 0, 0, 0},
      {"a VT132, whose class is 4", "\x1b[?4;6c", false, false, true, 0, 0, 0},
      {"kitty's refusal", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", false, false, true, 0, 0,
       0},
      {"a failed read of the registers", "\x1b[?1;3;0S\x1b[?62;4c", false, true, true, 0, 0, 0},
      {"keys typed meanwhile", "ab\r\x1b[?62;4c", false, true, true, 0, 0, 0},
      {"nothing yet", "", false, false, false, 0, 0, 0},
      {"half a reply", "\x1b[?62;4", false, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TerminalAbilities abilities = parse_terminal_replies(c.received);
    EXPECT_EQ(abilities.kitty_images, c.kitty) << c.terminal;
    EXPECT_EQ(abilities.sixel_images, c.sixel) << c.terminal;
    EXPECT_EQ(abilities.answered, c.answered) << c.terminal;
    // Both functions must agree on when the exchange is over, which is when the attributes reply
    // has arrived up to its final c. "\x1b[?62;4" lacks that letter, so it neither completes the
    // exchange nor grants sixel, though the 4 is already there.
    EXPECT_EQ(replies_complete(c.received), c.answered) << c.terminal;
    EXPECT_EQ(abilities.sixel_colours, c.colours) << c.terminal;
    EXPECT_EQ(abilities.sixel_max_width, c.max_width) << c.terminal;
    EXPECT_EQ(abilities.sixel_max_height, c.max_height) << c.terminal;
  }
}

TEST(TerminalQuery, SizesComeFromTheWindowAndCellReports) {
  // Both reports give the height before the width: "4;456;800t" is a window 800 wide and 456 high,
  // and "6;19;10t" a cell 10 wide and 19 high.
  const TerminalAbilities mlterm =
      parse_terminal_replies("\x1b[4;456;800t\x1b[6;19;10t\x1b[?62;4c");
  EXPECT_EQ(mlterm.pixel_width, 800);
  EXPECT_EQ(mlterm.pixel_height, 456);
  EXPECT_EQ(mlterm.cell_width, 10);
  EXPECT_EQ(mlterm.cell_height, 19);
  // A report that starts with 8 counts lines and columns of text, so its 24 and 80 must not be
  // taken for pixels.
  const TerminalAbilities none = parse_terminal_replies("\x1b[8;24;80t\x1b[?62;4c");
  EXPECT_EQ(none.pixel_width, 0);
  EXPECT_EQ(none.cell_width, 0);
  // Numbers no terminal has are held, not overflowed.
  const TerminalAbilities huge = parse_terminal_replies("\x1b[4;99999999999999;5t\x1b[?62c");
  // The height is the first number after the 4, so the value too large for a 32-bit int lands here
  // and is cut to 1000000.
  EXPECT_EQ(huge.pixel_height, 1000000);
}

TEST(TerminalQuery, TheAttributesComeLastSoThatTheirReplyClosesTheExchange) {
  for (const bool pixels : {false, true}) {
    const std::string queries = terminal_queries(pixels);
    EXPECT_TRUE(queries.starts_with("\x1b_Gi=31,")) << pixels;
    EXPECT_TRUE(queries.ends_with("\x1b[c")) << pixels;
    EXPECT_NE(queries.find("\x1b[?1;1;0S\x1b[?2;1;0S"), std::string::npos);
    // Comparing the search result with the flag checks both ways: the two size queries are there
    // when pixels are asked for, and absent when they are not.
    EXPECT_EQ(queries.find("\x1b[14t\x1b[16t") != std::string::npos, pixels);
  }
}

// Where nothing may be sent: multiplexers, which take kitty's query for a
// title; the Linux console, which prints it; and TERM=dumb or none.
TEST(TerminalQuery, TheEnvironmentSaysWhetherToAsk) {
  struct Case {
    const char* term;
    bool tmux;
    bool screen;
    TerminalKind kind;
  };
  // The order of the checks shows in the rows: dumb wins even inside tmux, and either multiplexer
  // flag wins over a TERM that would otherwise be askable.
  const Case cases[] = {
      {"xterm-256color", false, false, TerminalKind::askable},
      {"xterm-kitty", false, false, TerminalKind::askable},
      {"mlterm", false, false, TerminalKind::askable},
      {"xterm-256color", true, false, TerminalKind::multiplexer},  // tmux passing TERM on
      {"xterm-256color", false, true, TerminalKind::multiplexer},
      {"tmux-256color", false, false, TerminalKind::multiplexer},  // over ssh from tmux
      {"screen.xterm-256color", false, false, TerminalKind::multiplexer},
      {"screen", false, false, TerminalKind::multiplexer},
      {"linux", false, false, TerminalKind::console},
      {"dumb", false, false, TerminalKind::dumb},
      {"dumb", true, false, TerminalKind::dumb},
      {"", false, false, TerminalKind::dumb},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_kind(c.term, c.tmux, c.screen), c.kind)
        << c.term << (c.tmux ? " in tmux" : "") << (c.screen ? " in screen" : "");
  }
}

TEST(TerminalQuery, TheCursorPositionReport) {
  // A typed key and an attributes reply come before the report, and the parser has to pass over
  // both to find row 23, column 1.
  const std::optional<CursorPosition> at = parse_cursor_position("x\x1b[?62c\x1b[23;1R");
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->row, 23);
  EXPECT_EQ(at->column, 1);
  // One number is not a position, and without the final R the report may still be arriving;
  // neither may give a result.
  EXPECT_FALSE(parse_cursor_position("\x1b[23R").has_value());
  EXPECT_FALSE(parse_cursor_position("\x1b[23;1").has_value());
}

}  // namespace
}  // namespace potential
