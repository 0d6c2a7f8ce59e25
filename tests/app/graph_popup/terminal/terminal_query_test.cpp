// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_query.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace potential {
namespace {

// What terminals answer to the queries, and what that says they show:
// the best protocol offered (kitty's, then iTerm2's, then sixels) and its
// limits. The replies are the ones these terminals gave under Xvfb, or as
// their documentation gives them.
TEST(TerminalQuery, RepliesSayWhichImagesTheTerminalShowsAndItsLimits) {
  struct Case {
    const char* terminal;
    std::string received;
    const char* protocol;  // "" for none
    // True once the attributes reply has come whole, up to its closing "c", even when it offers no
    // images, as with the VT100.
    bool answered;
    // This and the two limits below are 0 where no successful reply gave them.
    int colours;
    int max_width;
    int max_height;
  };
  // In the attributes reply the first number is the class, and only a 4 after it means sixels:
  // "?62;4c" offers them, "?4;6c" does not. In the "S" replies the numbers are the item, the
  // status and the values: "?1;0;1024S" gives 1024 colours and "?2;0;1000;672S" gives 1000 by 672.
  // Status 3 is a failure, so its 0 is no value, and in mlterm's case it leaves the 1024 read just
  // before as it was.
  const Case cases[] = {
      {"xterm -ti vt340 at 84x28",
       "\x1b[?1;0;1024S\x1b[?2;0;1000;672S\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c",
       "sixel", true, 1024, 1000, 672},
      {"mlterm: no geometry", "\x1b[?1;0;1024S\x1b[?1;3;0S\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
       "sixel", true, 1024, 0, 0},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", "kitty", true, 0, 0, 0},
      // WezTerm offers all three: kitty's first, then iTerm2's over sixels.
      {"WezTerm with kitty's graphics on",
       "\x1b_Gi=31;OK\x1b\\\x1bP>|WezTerm 20240203-110809-5046fc22\x1b\\\x1b[?65;4;6;18;22c",
       "kitty", true, 0, 0, 0},
      {"WezTerm", "\x1bP>|WezTerm 20240203-110809-5046fc22\x1b\\\x1b[?65;4;6;18;22c", "iTerm2",
       true, 0, 0, 0},
      {"iTerm2", "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62;4c", "iTerm2", true, 0, 0, 0},
      {"a name that only begins like one", "\x1bP>|iTerm\x1b\\\x1b[?62c", "", true, 0, 0, 0},
      {"a VT100", "\x1b[?1;2c", "", true, 0, 0, 0},
      {"a VT132, whose class is 4", "\x1b[?4;6c", "", true, 0, 0, 0},
      {"kitty's refusal", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", "", true, 0, 0, 0},
      {"a failed read of the registers", "\x1b[?1;3;0S\x1b[?62;4c", "sixel", true, 0, 0, 0},
      {"keys typed meanwhile", "ab\r\x1b[?62;4c", "sixel", true, 0, 0, 0},
      {"nothing yet", "", "", false, 0, 0, 0},
      {"half a reply", "\x1b[?62;4", "", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TerminalAbilities abilities = parse_terminal_replies(c.received);
    // No protocol is a null pointer, turned into "" here to match the table.
    EXPECT_EQ(abilities.images != nullptr ? abilities.images->name() : "", c.protocol)
        << c.terminal;
    EXPECT_EQ(abilities.answered, c.answered) << c.terminal;
    // The check that the replies are complete has to agree with the parser on every input. In
    // "half a reply" the 4 is there but the final "c" is not, so neither counts it.
    EXPECT_EQ(replies_complete(c.received), c.answered) << c.terminal;
    EXPECT_EQ(abilities.offer.colours, c.colours) << c.terminal;
    EXPECT_EQ(abilities.offer.max_width, c.max_width) << c.terminal;
    EXPECT_EQ(abilities.offer.max_height, c.max_height) << c.terminal;
  }
}

TEST(TerminalQuery, SizesComeFromTheWindowAndCellReports) {
  // Both reports give the height before the width: 4;456;800 is a window 800 wide and 456 high,
  // 6;19;10 a cell 10 wide and 19 high.
  const TerminalAbilities mlterm =
      parse_terminal_replies("\x1b[4;456;800t\x1b[6;19;10t\x1b[?62;4c");
  EXPECT_EQ(mlterm.pixel_width, 800);
  EXPECT_EQ(mlterm.pixel_height, 456);
  EXPECT_EQ(mlterm.cell_width, 10);
  EXPECT_EQ(mlterm.cell_height, 19);
  // A report that starts with 8 counts rows and columns of characters, so its 24 and 80 must not
  // be read as pixels.
  const TerminalAbilities none = parse_terminal_replies("\x1b[8;24;80t\x1b[?62;4c");
  EXPECT_EQ(none.pixel_width, 0);
  EXPECT_EQ(none.cell_width, 0);
  // Numbers no terminal has are held, not overflowed.
  const TerminalAbilities huge = parse_terminal_replies("\x1b[4;99999999999999;5t\x1b[?62c");
  // 99999999999999 does not fit in a 32-bit int; the value stops at 1000000.
  EXPECT_EQ(huge.pixel_height, 1000000);
}

TEST(TerminalQuery, TheAttributesComeLastSoThatTheirReplyClosesTheExchange) {
  for (const bool pixels : {false, true}) {
    const std::string queries = terminal_queries(pixels);
    // The id 31 sent here comes back in kitty's reply, as "Gi=31;OK" or with an error in place of
    // OK.
    EXPECT_TRUE(queries.starts_with("\x1b_Gi=31,")) << pixels;
    // Terminals answer in the order they are asked, and even those that ignore the other queries
    // usually answer this one. With it last, its reply shows that nothing more is to come; placed
    // earlier, it would end the wait before the later replies.
    EXPECT_TRUE(queries.ends_with("\x1b[c")) << pixels;
    EXPECT_NE(queries.find("\x1b[>q"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[?1;1;0S\x1b[?2;1;0S"), std::string::npos);
    // The window and cell sizes are asked for exactly when pixels is true.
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
  // Either flag or the name alone is enough for a multiplexer, whatever TERM says, but "dumb" wins
  // over tmux.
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
  // The typed "x" and the attributes reply ahead of the report are skipped; the row comes before
  // the column.
  const std::optional<CursorPosition> at = parse_cursor_position("x\x1b[?62c\x1b[23;1R");
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->row, 23);
  EXPECT_EQ(at->column, 1);
  // A report with one number, or without its final "R", gives no position rather than half of one.
  EXPECT_FALSE(parse_cursor_position("\x1b[23R").has_value());
  EXPECT_FALSE(parse_cursor_position("\x1b[23;1").has_value());
}

// A terminal that answers nothing costs the deadline once, and one that
// answers is not waited on beyond its answer; a reply that comes after
// the deadline is not taken for one.
TEST(TerminalQuery, TheDeadlineBoundsTheWaitForAnAnswer) {
  using namespace std::chrono_literals;
  struct Case {
    const char* terminal;
    std::chrono::milliseconds reply_after;  // negative: never
    std::chrono::milliseconds deadline;
    bool answered;
  };
  // The prompt case has a deadline far above the 2000ms allowed below, so waiting it out would
  // fail. The late reply is sent 260ms after its deadline has passed.
  const Case cases[] = {
      {"silent", -1ms, 40ms, false},
      {"prompt", 0ms, 5000ms, true},
      {"late", 300ms, 40ms, false},
  };
  for (const Case& c : cases) {
    int master = -1;
    int slave = -1;
    // The master end plays the terminal and the slave end is the one the code under test talks to,
    // so no real terminal is needed.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // The thread uses the descriptors and the case by reference, so it must be joined before
    // either goes away.
    std::thread terminal([&] {
      if (c.reply_after.count() < 0) {
        return;
      }
      std::string asked;
      char chunk[256];
      // One read may return only part of the queries, so they are gathered until the last one, the
      // attributes query, has arrived.
      while (!asked.ends_with("\x1b[c")) {
        const ssize_t got = ::read(master, chunk, sizeof chunk);
        if (got <= 0) {
          return;
        }
        asked.append(chunk, static_cast<std::size_t>(got));
      }
      std::this_thread::sleep_for(c.reply_after);
      // The 4 offers sixels, so an answer taken in time also sets the images, which is checked
      // below.
      constexpr std::string_view reply = "\x1b[?62;4c";
      EXPECT_EQ(::write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    });
    TerminalAbilities abilities;
    std::chrono::steady_clock::duration took{};
    {
      TerminalHold hold(slave, slave);
      // This comes before asking because a new pseudo-terminal hands over input by whole lines,
      // and the reply has no line end: it would sit unread until the deadline.
      hold.set_modes(quiet_modes(hold.modes_before()));
      // The clock starts after the setup, so that only the asking is measured.
      const auto started = std::chrono::steady_clock::now();
      abilities = ask_terminal(hold, false, c.deadline);
      took = std::chrono::steady_clock::now() - started;
    }
    // In the late case this waits for the reply to be written; closing the descriptors first would
    // make that write fail.
    terminal.join();
    ::close(slave);
    ::close(master);
    EXPECT_EQ(abilities.answered, c.answered) << c.terminal;
    EXPECT_EQ(abilities.images != nullptr, c.answered) << c.terminal;
    // The extra second leaves room for a busy machine: a silent terminal with a 40ms deadline may
    // take up to 1040ms.
    EXPECT_LT(took, c.answered ? 2000ms : c.deadline + 1000ms) << c.terminal;
    if (!c.answered) {
      // Without an answer the whole deadline must have been waited out, so giving up early fails
      // too.
      EXPECT_GE(took, c.deadline) << c.terminal;
    }
  }
}

}  // namespace
}  // namespace potential
