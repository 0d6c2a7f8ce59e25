// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_page.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/graph_popup/terminal/kitty_protocol.hpp"
#include "app/graph_popup/terminal/sixel_protocol.hpp"

namespace potential {
namespace {

const std::array<double, 5> xs = {0, 0.25, 0.5, 0.75, 1};
const std::array<double, 5> vs = {10, 4, 2, 1, 0};
const GraphData graph{"V tegen x", xs, vs};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

ImageLayout sixels(int rows, bool rows_known) {
  return {&sixel_protocol(), 640, 390, 80, rows, rows_known, 1.2};
}

// The bytes around an image: how the page begins (the first of a graph
// scrolls the screen into the scrollback, a page drawn again clears it),
// and where the prompt goes (the line under the image's last row; where
// the rows are a guess, after asking where the image left the cursor).
TEST(TerminalPage, AroundAnImage) {
  const std::string scroll_away = "\x1b[24;1H" + std::string(24, '\n') + "\x1b[H";
  const std::string clear = "\x1b[H\x1b[2J";
  struct Case {
    const char* page;
    PageStart start;
    ImageLayout image;
    std::string before;
    bool ask_cursor;
    std::string after;
  };
  const Case cases[] = {
      {"a sixel terminal's first", PageStart::first, sixels(23, true), scroll_away, false,
       "\x1b[24;1HPress Enter to continue"},
      {"drawn again", PageStart::again, sixels(23, true), clear, false,
       "\x1b[24;1HPress Enter to continue"},
      {"rows a guess", PageStart::first, sixels(23, false), scroll_away, true, ""},
      {"kitty fills its cells",
       PageStart::first,
       {&kitty_protocol(), 800, 460, 80, 23, false, 1},
       scroll_away,
       false,
       "\x1b[24;1HPress Enter to continue"},
      {"a short image", PageStart::first, sixels(10, true), scroll_away, false,
       "\x1b[11;1HPress Enter to continue"},
  };
  for (const Case& c : cases) {
    const Page page = terminal_page(graph, {{80, 24, 800, 480},
                                            TerminalKind::askable,
                                            TextCharset::braille,
                                            c.start,
                                            next_prompt,
                                            c.image});
    EXPECT_EQ(page.before, c.before) << c.page;
    ASSERT_TRUE(page.image) << c.page;
    EXPECT_EQ(page.image->rows, c.image.rows) << c.page;
    EXPECT_EQ(page.ask_cursor, c.ask_cursor) << c.page;
    EXPECT_EQ(page.after, c.after) << c.page;
  }
  // Where the terminal says the cursor is below the screen's last line, a
  // line is scrolled in for the prompt.
  EXPECT_EQ(prompt_at_line({80, 24, 0, 0}, 25, last_prompt), "\x1b[24;1H\nPress Enter to exit");
  EXPECT_EQ(prompt_at_line({80, 24, 0, 0}, 12, last_prompt), "\x1b[12;1HPress Enter to exit");
}

// A text page fills the screen: the graph on all lines but the last, the
// prompt on the last; drawn again it clears the screen first, but on a
// dumb terminal, which is sent no escape sequence at all.
TEST(TerminalPage, TextFillsTheScreenAboveThePrompt) {
  struct Case {
    const char* page;
    TerminalSize size;
    TerminalKind kind;
    PageStart start;
    std::string_view begins;
  };
  const Case cases[] = {
      {"a terminal that shows no images",
       {80, 24, 0, 0},
       TerminalKind::askable,
       PageStart::first,
       ""},
      {"drawn again", {80, 24, 0, 0}, TerminalKind::multiplexer, PageStart::again, "\x1b[H\x1b[2J"},
      {"a dumb terminal drawn again", {80, 24, 0, 0}, TerminalKind::dumb, PageStart::again, ""},
      {"40 columns", {40, 12, 0, 0}, TerminalKind::multiplexer, PageStart::first, ""},
  };
  for (const Case& c : cases) {
    const Page page = terminal_page(
        graph, {c.size, c.kind, TextCharset::ascii, c.start, last_prompt, std::nullopt});
    EXPECT_FALSE(page.image) << c.page;
    EXPECT_TRUE(page.after.empty()) << c.page;
    ASSERT_TRUE(page.before.starts_with(c.begins)) << c.page;
    const std::vector<std::string> lines = lines_of(page.before.substr(c.begins.size()));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.size.lines)) << c.page;
    EXPECT_EQ(lines.back(), last_prompt) << c.page;
    // The graph as the text renderer draws it, its title row first.
    EXPECT_EQ(page.before.substr(c.begins.size()),
              render_text_graph(graph, c.size.columns, c.size.lines - 1, TextCharset::ascii) +
                  std::string(last_prompt))
        << c.page;
    EXPECT_NE(lines.front().find("V tegen x"), std::string::npos) << c.page;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(c.size.columns)) << c.page << ": " << line;
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << c.page;
    }
  }
}

// Too small for a graph: a message saying so, and the prompt, each wrapped
// at its words to the terminal's width: a word goes on the next line only
// where it would not have fitted, and only a word longer than a line is
// broken. No axis is drawn.
TEST(TerminalPage, ATerminalTooSmallGetsAMessageWrappedAtItsWords) {
  const auto page_for = [](TerminalSize size) {
    return terminal_page(graph, {size, TerminalKind::askable, TextCharset::braille,
                                 PageStart::first, next_prompt, std::nullopt})
        .before;
  };
  EXPECT_EQ(page_for({23, 8, 0, 0}),
            "V tegen x: the terminal\nis too small for the\ngraph (23x8; it needs\n24x8)\n"
            "Press Enter to continue");
  EXPECT_TRUE(page_for({10, 30, 0, 0}).ends_with("\nPress\nEnter to\ncontinue"));
  EXPECT_EQ(page_for({5, 3, 0, 0}).substr(0, 11), "V\ntegen\nx:\n");
  for (const TerminalSize size :
       {TerminalSize{23, 8, 0, 0}, {40, 7, 0, 0}, {5, 3, 0, 0}, {10, 30, 0, 0}}) {
    const std::string page = page_for(size);
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.lines));
    EXPECT_EQ(page.find("\u2502"), std::string::npos) << "an axis drawn";
    const std::vector<std::string> lines = lines_of(page);
    std::size_t message_end = 0;  // the line after the message's last
    while (message_end < lines.size() && lines[message_end++].find("24x8)") == std::string::npos) {
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), static_cast<std::size_t>(size.columns)) << lines[i];
      if (i + 1 < message_end && size.columns >= 10) {
        const std::string next_word = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(lines[i].size() + 1 + next_word.size(), static_cast<std::size_t>(size.columns))
            << "a word that would have fitted went on: " << lines[i];
      }
    }
    EXPECT_TRUE(page.ends_with(size.columns >= 23 ? "\nPress Enter to continue" : "nue"));
  }
  EXPECT_FALSE(fits_a_graph({23, 8, 0, 0}));
  EXPECT_FALSE(fits_a_graph({24, 7, 0, 0}));
  EXPECT_TRUE(fits_a_graph({24, 8, 0, 0}));
}

// Enter is not echoed: the line it ends is ended by the program, so that
// the next graph's title row starts at the left edge, centred, and the
// shell's prompt after the last graph has a row of its own.
TEST(TerminalPage, WhatFollowsEnterStartsOnARowOfItsOwn) {
  const PageRequest first{{40, 12, 0, 0},     TerminalKind::multiplexer,
                          TextCharset::ascii, PageStart::first,
                          next_prompt,        std::nullopt};
  PageRequest second = first;
  second.prompt = last_prompt;
  const std::string screen = terminal_page(graph, first).before + std::string(after_enter) +
                             terminal_page(graph, second).before + std::string(after_enter);
  EXPECT_EQ(after_enter, "\r\n");
  const std::vector<std::string> lines = lines_of(screen);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[11], "Press Enter to continue\r");
  EXPECT_EQ(lines[12], lines[0]) << "the second title row as the first";
  EXPECT_EQ(lines[23], "Press Enter to exit\r");
  EXPECT_EQ(lines[24], "") << "the shell's prompt on a row of its own";
}

// For a file or a pipe: the whole size, no prompt, a blank line between
// the graphs and none after the last.
TEST(TerminalPage, UnattendedPagesArePartedByABlankLine) {
  const std::string first = unattended_page(graph, {80, 24, 0, 0}, TextCharset::ascii, false);
  const std::string last = unattended_page(graph, {80, 24, 0, 0}, TextCharset::ascii, true);
  EXPECT_EQ(first, last + "\n");
  const std::vector<std::string> lines = lines_of(last);
  EXPECT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines.back(), "") << "the last line ended";
  EXPECT_EQ(last.find("Press"), std::string::npos);
}

}  // namespace
}  // namespace potential
