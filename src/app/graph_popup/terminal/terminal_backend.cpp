// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_backend.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/drawing/plot_pixels.hpp"
#include "app/graph_popup/terminal/terminal_charset.hpp"
#include "app/graph_popup/terminal/terminal_image.hpp"
#include "app/graph_popup/terminal/terminal_query.hpp"
#include "app/graph_popup/terminal/text_graph.hpp"
#include "app/graph_popup_contract.hpp"
#include "app/process/descriptor_io.hpp"

namespace potential {

namespace {

// Below this size a graph cannot be read: the title, three plot rows, the x
// axis and its labels, and the prompt, with room for y labels and the
// prompt's 23 characters on one line.
constexpr int min_graph_columns = 24;
constexpr int min_graph_lines = 8;

// An image smaller than this, in pixels, is drawn as text instead.
constexpr int min_image_width = 200;
constexpr int min_image_height = 120;

// A file or a pipe gets a page of the classic terminal's size.
constexpr int default_columns = 80;
constexpr int default_lines = 24;

// Where a terminal gives no size in pixels, its cells are taken to be this
// large.
constexpr int default_cell_width = 10;
constexpr int default_cell_height = 20;

// A sixel image is drawn in bands of six pixel rows.
constexpr int sixel_band = 6;

// A terminal that answers nothing costs this, once.
constexpr std::chrono::milliseconds query_deadline(300);

constexpr std::string_view prompt = "Press Enter to continue";
constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

volatile sig_atomic_t resized = 0;

extern "C" void note_resize(int) {
  resized = 1;
}

enum class Waited { enter, end_of_input, resized };

// Reads up to the end of a line, or of input, or until the terminal is
// resized. Input that was left non-blocking (by a shell or a parent) is
// waited on, not taken for its end. SIGWINCH is let through only while
// waiting, so that it cannot be missed between the check and the wait.
Waited wait_for_enter() {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGWINCH, &action, &previous);
  sigset_t winch;
  sigset_t waiting;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  ::sigprocmask(SIG_BLOCK, &winch, &waiting);
  sigdelset(&waiting, SIGWINCH);
  resized = 0;

  Waited waited = Waited::end_of_input;
  for (;;) {
    char c = 0;
    const ReadResult got = read_when_ready(STDIN_FILENO, {&c, 1}, ReadWait{{}, &waiting});
    if (got.status == ReadStatus::interrupted) {
      if (resized != 0) {
        waited = Waited::resized;
        break;
      }
      continue;
    }
    if (got.status != ReadStatus::data) {
      break;
    }
    if (c == '\n') {
      waited = Waited::enter;
      break;
    }
  }
  ::sigprocmask(SIG_UNBLOCK, &winch, nullptr);
  ::sigaction(SIGWINCH, &previous, nullptr);
  return waited;
}

struct TerminalSize {
  int columns;
  int lines;
  int pixel_width;  // 0 where the terminal does not say
  int pixel_height;
};

TerminalSize output_size() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) != 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
  }
  return {default_columns, default_lines, 0, 0};
}

// The graph as text, or where the terminal is too small for one, a line
// that says so.
std::string text_page(const GraphData& graph, TerminalSize size, bool asks_for_enter) {
  if (size.columns < min_graph_columns || size.lines < min_graph_lines) {
    return std::string(graph.title) + ": the terminal is too small for the graph (" +
           std::to_string(size.columns) + "x" + std::to_string(size.lines) + "; it needs " +
           std::to_string(min_graph_columns) + "x" + std::to_string(min_graph_lines) + ")\n";
  }
  return render_text_graph(graph, size.columns, size.lines - (asks_for_enter ? 1 : 0),
                           terminal_charset());
}

// What the terminal can show, asked once: both graphs go to the same one.
const TerminalAbilities& terminal_abilities(bool ask_pixel_size) {
  static const TerminalAbilities abilities =
      ask_terminal(STDIN_FILENO, STDOUT_FILENO, ask_pixel_size, query_deadline);
  return abilities;
}

// The graph as an image in the terminal's own protocol (kitty's where it
// has both), as wide as the terminal and as high less the prompt's line;
// nothing where it shows no images, or the image would be too small.
std::optional<std::string> image_page(const GraphData& graph, TerminalSize size) {
  const TerminalAbilities& abilities = terminal_abilities(size.pixel_width == 0);
  if (!abilities.kitty_images && !abilities.sixel_images) {
    return std::nullopt;
  }
  int width = size.pixel_width;
  int height = size.pixel_height;
  if (width == 0 || height == 0) {
    width = abilities.pixel_width;
    height = abilities.pixel_height;
  }
  if (width == 0 || height == 0) {
    width = size.columns * default_cell_width;
    height = size.lines * default_cell_height;
  }
  height -= height / size.lines;  // the prompt's line
  if (abilities.sixel_images && !abilities.kitty_images) {
    height -= height % sixel_band;  // whole bands, so that nothing spills into the prompt's line
  }
  if (width < min_image_width || height < min_image_height) {
    return std::nullopt;
  }
  const std::optional<PlotPixels> pixels = draw_plot_pixels(graph, width, height);
  if (!pixels) {
    return std::nullopt;
  }
  // The prompt goes at the start of the line under the image. Kitty leaves
  // the cursor after the image's last cell, on its last line; a sixel image
  // leaves it on the line below.
  const std::string image =
      abilities.kitty_images ? kitty_image(png_of(*pixels)) + "\r\n" : sixel_image(*pixels) + "\r";
  if (image.size() <= 2) {
    return std::nullopt;  // the encoding failed
  }
  return image;
}

// Both standard input and output are a terminal: the graph, an image where
// the terminal shows them, and the prompt; drawn again at the new size when
// the terminal is resized while it waits for Enter.
int show_interactively(const GraphData& graph) {
  for (bool again = false;; again = true) {
    const TerminalSize size = output_size();
    std::string page = again ? std::string(clear_screen) : std::string();
    std::optional<std::string> image = image_page(graph, size);
    page += image ? *image : text_page(graph, size, true);
    page += prompt;
    if (!write_all(STDOUT_FILENO, page)) {
      return graph_popup_output_failed;
    }
    switch (wait_for_enter()) {
      case Waited::resized:
        continue;
      case Waited::end_of_input:
        write_all(STDOUT_FILENO, "\n");  // leave the cursor on a fresh line
        return graph_popup_shown;
      case Waited::enter:
        return graph_popup_shown;
    }
  }
}

}  // namespace

int show_in_terminal(const GraphData& graph) {
  if (::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0) {
    return show_interactively(graph);
  }
  // A file, a pipe, or a terminal nobody can answer from: text, at once.
  if (!write_all(STDOUT_FILENO, text_page(graph, output_size(), false))) {
    return graph_popup_output_failed;
  }
  return graph_popup_shown;
}

}  // namespace potential
