// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/terminal/terminal_layout.hpp"
#include "app/graph_popup/terminal/terminal_query.hpp"
#include "app/graph_popup/terminal/text_graph.hpp"

namespace potential {

// What the prompt says under each graph.
inline constexpr std::string_view next_prompt = "Press Enter to continue";
inline constexpr std::string_view last_prompt = "Press Enter to exit";

// Whether a terminal of `size` can show a graph at all: the title, three
// plot rows, the x axis and its labels, and the prompt, with room for y
// labels and the prompt's 23 characters on one line.
bool fits_a_graph(TerminalSize size);

// How a page begins: the first of a graph scrolls the screen away, a page
// drawn again (after a resize or a stop) clears it.
enum class PageStart { first, again };

// What a page is made from: the terminal's size, kind and character set,
// how the page begins, the prompt under the graph, and the image's layout
// where the graph is shown as an image.
struct PageRequest {
  TerminalSize size;
  TerminalKind kind;
  TextCharset charset;
  PageStart start;
  std::string_view prompt;
  std::optional<ImageLayout> image;
};

// A page for a terminal that is waited on: `before`, then the image where
// there is one, then `after`. Where the image's rows are a guess,
// `ask_cursor` says the terminal must be asked where the image left the
// cursor, and `after` is made by prompt_under_image from its answer.
struct Page {
  std::string before;
  std::optional<ImageLayout> image;
  bool ask_cursor = false;
  std::string after;
};

// The page: an image's page scrolls the screen away or clears it, shows
// the image at the top left and the prompt on the line under its last
// row; a text page is the text graph, or where the terminal is too small
// a message saying so, with the prompt wrapped to the width. A dumb
// terminal is sent no escape sequence.
Page terminal_page(const GraphData& graph, const PageRequest& request);

// The prompt on line `line` (counted from 1), or where that is below the
// screen, on a line scrolled in under its last.
std::string prompt_at_line(TerminalSize size, int line, std::string_view prompt);

// Enter is read without echo: this ends its line as the echo would have,
// so that what comes next (the next graph, the shell's prompt) starts on a
// row of its own. A carriage return as well as a line feed: the
// terminal's output modes may not add it.
inline constexpr std::string_view after_enter = "\r\n";

// The graph as text for a file, a pipe, or a terminal nobody answers from:
// at the size given, no prompt, and unless it is the last graph a blank
// line parting it from the next.
std::string unattended_page(const GraphData& graph, TerminalSize size, TextCharset charset,
                            bool last);

}  // namespace potential
