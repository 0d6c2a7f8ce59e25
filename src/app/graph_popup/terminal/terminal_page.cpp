// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_page.hpp"

namespace potential {

namespace {

constexpr int min_graph_columns = 24;
constexpr int min_graph_lines = 8;

constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

std::string move_to_line(int line) {
  return "\x1b[" + std::to_string(line) + ";1H";
}

// Scrolls what the screen holds into the terminal's scrollback, as a page
// of text would, and puts the cursor at the top left of the empty screen.
std::string scroll_screen_away(int lines) {
  return move_to_line(lines) + std::string(static_cast<std::size_t>(lines), '\n') + "\x1b[H";
}

// The graph as text, or where the terminal is too small for one, a message
// that says so, wrapped to its width; `rows` lines of it at most.
std::string text_graph_page(const GraphData& graph, TerminalSize size, TextCharset charset,
                            int rows) {
  if (!fits_a_graph(size)) {
    const std::string message =
        std::string(graph.title) + ": the terminal is too small for the graph (" +
        std::to_string(size.columns) + "x" + std::to_string(size.lines) + "; it needs " +
        std::to_string(min_graph_columns) + "x" + std::to_string(min_graph_lines) + ")";
    return wrap_words(message, size.columns) + "\n";
  }
  return render_text_graph(graph, size.columns, rows, charset);
}

}  // namespace

bool fits_a_graph(TerminalSize size) {
  return size.columns >= min_graph_columns && size.lines >= min_graph_lines;
}

Page terminal_page(const GraphData& graph, const PageRequest& request) {
  Page page;
  if (request.image) {
    const ImageLayout& image = *request.image;
    page.before = request.start == PageStart::first ? scroll_screen_away(request.size.lines)
                                                    : std::string(clear_screen);
    page.image = image;
    // Terminals leave the cursor in different places after an image (on
    // its last row or below it, depending also on the image's height in
    // cells): the prompt goes to the line under the image's last row,
    // wherever the cursor is. Where the rows are a guess, the terminal is
    // asked where the image left the cursor, and the prompt goes on the
    // line after.
    page.ask_cursor =
        !image.rows_known && image.protocol->cursor_after() == CursorAfterImage::varies;
    if (!page.ask_cursor) {
      page.after = prompt_at_line(request.size, image.rows + 1, request.prompt);
    }
    return page;
  }
  if (request.start == PageStart::again && request.kind != TerminalKind::dumb) {
    page.before = clear_screen;
  }
  page.before += text_graph_page(graph, request.size, request.charset, request.size.lines - 1);
  page.before += wrap_words(request.prompt, request.size.columns);
  return page;
}

std::string prompt_at_line(TerminalSize size, int line, std::string_view prompt) {
  if (line > size.lines) {
    return move_to_line(size.lines) + "\n" + std::string(prompt);
  }
  return move_to_line(line) + std::string(prompt);
}

std::string unattended_page(const GraphData& graph, TerminalSize size, TextCharset charset,
                            bool last) {
  return text_graph_page(graph, size, charset, size.lines) + (last ? "" : "\n");
}

}  // namespace potential
