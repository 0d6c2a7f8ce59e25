// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_backend.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/terminal_charset.hpp"
#include "app/graph_popup/terminal/terminal_image.hpp"
#include "app/graph_popup/terminal/terminal_layout.hpp"
#include "app/graph_popup/terminal/terminal_query.hpp"
#include "app/graph_popup/terminal/text_graph.hpp"
#include "app/graph_popup_contract.hpp"
#include "app/process/descriptor_io.hpp"
#include "app/process/terminal_hold.hpp"
#include "app/process/terminal_window.hpp"

namespace potential {

namespace {

// Below this size a graph cannot be read: the title, three plot rows, the x
// axis and its labels, and the prompt, with room for y labels and the
// prompt's 23 characters on one line.
constexpr int min_graph_columns = 24;
constexpr int min_graph_lines = 8;

// A file or a pipe gets a page of the classic terminal's size.
constexpr int default_columns = 80;
constexpr int default_lines = 24;

// A terminal that answers nothing costs this, once.
constexpr std::chrono::milliseconds query_deadline(300);

constexpr std::string_view next_prompt = "Press Enter to continue";
constexpr std::string_view last_prompt = "Press Enter to exit";
constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";
// A carriage return as well as a line feed: the terminal's output modes
// may not add it.
constexpr std::string_view line_end = "\r\n";

TerminalSize output_size() {
  if (const std::optional<TerminalWindowSize> size = terminal_window_size(STDOUT_FILENO)) {
    return {size->columns, size->lines, size->pixel_width, size->pixel_height};
  }
  return {default_columns, default_lines, 0, 0};
}

bool too_small(TerminalSize size) {
  return size.columns < min_graph_columns || size.lines < min_graph_lines;
}

// The graph as text, or where the terminal is too small for one, a message
// that says so, wrapped to its width.
std::string text_page(const GraphData& graph, TerminalSize size, bool asks_for_enter) {
  if (too_small(size)) {
    const std::string message =
        std::string(graph.title) + ": the terminal is too small for the graph (" +
        std::to_string(size.columns) + "x" + std::to_string(size.lines) + "; it needs " +
        std::to_string(min_graph_columns) + "x" + std::to_string(min_graph_lines) + ")";
    return wrap_words(message, size.columns) + "\n";
  }
  return render_text_graph(graph, size.columns, size.lines - (asks_for_enter ? 1 : 0),
                           terminal_charset());
}

TerminalKind kind_from_environment() {
  const char* term = std::getenv("TERM");
  const char* tmux = std::getenv("TMUX");
  const char* screen = std::getenv("STY");
  return terminal_kind(term != nullptr ? term : "", tmux != nullptr && *tmux != '\0',
                       screen != nullptr && *screen != '\0');
}

// --- The Enter wait -------------------------------------------------------

enum class Waited { enter, end_of_input, resized, continued };

// Reads until Enter (a carriage return or a line feed: the hold's modes
// pass both as sent), the end-of-file key or the end of input, a resize, or
// a stop and continue. Everything else (keys, replies that came late) is
// read and dropped. Input left non-blocking by a shell or a parent is
// waited on, not taken for its end.
Waited wait_for_enter(const TerminalHold& hold, const ResizeWatch& watch) {
  const std::optional<char> eof_key =
      hold.holds() ? end_of_input_key(hold.modes_before()) : std::nullopt;
  const unsigned continued = hold.continued();
  for (;;) {
    char chunk[256];
    const ReadResult got =
        read_when_ready(STDIN_FILENO, chunk, ReadWait{std::nullopt, watch.waiting_mask()});
    if (got.status == ReadStatus::interrupted) {
      if (watch.seen()) {
        return Waited::resized;
      }
      if (hold.continued() != continued) {
        return Waited::continued;
      }
      continue;
    }
    if (got.status != ReadStatus::data) {
      return Waited::end_of_input;
    }
    for (std::size_t i = 0; i < got.bytes; ++i) {
      if (chunk[i] == '\r' || chunk[i] == '\n') {
        return Waited::enter;
      }
      if (eof_key && chunk[i] == *eof_key) {
        return Waited::end_of_input;
      }
    }
  }
}

// --- What the terminal shows ------------------------------------------------

// What the terminal can show, asked once: both graphs go to the same one.
// A cell size the terminal gave only as its text area's size is kept as a
// cell size, which a resize does not change.
TerminalAbilities asked_abilities;
bool asked = false;

const TerminalAbilities& terminal_abilities(TerminalHold& hold, TerminalSize size, bool resized) {
  if (!asked) {
    asked = true;
    asked_abilities = ask_terminal(hold, size.pixel_width == 0, query_deadline);
    TerminalAbilities& a = asked_abilities;
    if (a.cell_width == 0 && a.pixel_width >= size.columns && a.pixel_height >= size.lines) {
      a.cell_width = a.pixel_width / size.columns;
      a.cell_height = a.pixel_height / size.lines;
    }
  } else if (resized && asked_abilities.sixel_images && !asked_abilities.kitty_images &&
             asked_abilities.sixel_max_width > 0) {
    const TerminalAbilities limits = ask_sixel_limits(hold, query_deadline);
    asked_abilities.sixel_max_width = limits.sixel_max_width;
    asked_abilities.sixel_max_height = limits.sixel_max_height;
  }
  return asked_abilities;
}

std::string move_to_line(int line) {
  return "\x1b[" + std::to_string(line) + ";1H";
}

// Scrolls what the screen holds into the terminal's scrollback, as a page
// of text would, and puts the cursor at the top left of the empty screen.
std::string scroll_screen_away(int lines) {
  return move_to_line(lines) + std::string(static_cast<std::size_t>(lines), '\n') + "\x1b[H";
}

// How a page begins: the first of a graph scrolls the screen away, a page
// drawn again (after a resize or a stop) clears it.
enum class PageStart { first, again };

// Kitty's image carries the picture's red, green and blue bytes.
std::string kitty_image_of(PictureView picture, KittyPlacement placement) {
  const std::optional<PlotPixels> pixels = rgb_pixels(picture);
  return pixels ? kitty_image(*pixels, placement) : std::string();
}

// The page's start, then the image: kitty's made whole first, the sixels
// written band by band as they are made, each part taken in by the
// terminal while the next is made. Nothing written where the image cannot
// be made.
std::optional<HeldWrite> write_image(PictureView picture, TerminalHold& hold,
                                     const ImageLayout& layout, const TerminalAbilities& abilities,
                                     std::string_view page_start) {
  if (layout.protocol == ImageProtocol::kitty) {
    const std::string image = kitty_image_of(picture, {layout.columns, layout.rows});
    if (image.empty()) {
      return std::nullopt;
    }
    const HeldWrite written = hold.write(page_start);
    return written == HeldWrite::written ? hold.write_escape_string(image, kitty_closing) : written;
  }
  // Kept for the run, as the picture is: the next image is made in the
  // memory of this one.
  static SixelMemory memory;
  SixelImageParts parts(
      picture, abilities.sixel_colours > 0 ? abilities.sixel_colours : max_sixel_colours, memory);
  std::string_view part = parts.next();
  if (part.empty()) {
    return std::nullopt;
  }
  if (const HeldWrite started = hold.write(page_start); started != HeldWrite::written) {
    return started;
  }
  TerminalHold::EscapeString string(hold, sixel_closing);
  HeldWrite written = HeldWrite::written;
  for (; written == HeldWrite::written && !part.empty(); part = parts.next()) {
    written = string.write(part);
  }
  return written;
}

// The graph as an image at the top left of the screen, and the prompt on
// the line below its last row; nothing written where the terminal shows
// no images or the image cannot be made.
std::optional<HeldWrite> show_image(const TerminalGraph& shown, TerminalHold& hold,
                                    TerminalSize size, const TerminalAbilities& abilities,
                                    PageStart start, std::string_view prompt) {
  const std::optional<ImageLayout> layout = image_layout(size, abilities);
  if (!layout || shown.paint == nullptr) {
    return std::nullopt;
  }
  std::optional<PictureView> picture;
  {
    const TerminalHold::SignalsWait drawing;
    picture = shown.paint(shown.graph, layout->width, layout->height, layout->scale);
  }
  if (!picture) {
    return std::nullopt;
  }
  const std::optional<HeldWrite> written = write_image(
      *picture, hold, *layout, abilities,
      start == PageStart::first ? scroll_screen_away(size.lines) : std::string(clear_screen));
  if (written != HeldWrite::written) {
    return written;
  }
  // Terminals leave the cursor in different places after an image (on its
  // last row or below it, depending also on the image's height in cells);
  // the prompt goes to the line under the image's last row, wherever that
  // is. Where the rows are a guess, the terminal is asked where the cursor
  // is, and the prompt goes on the line after.
  int prompt_line = layout->rows + 1;
  if (!layout->rows_known) {
    const std::optional<CursorPosition> cursor = ask_cursor_position(hold, query_deadline);
    if (cursor) {
      prompt_line = cursor->row + 1;
    }
  }
  std::string after;
  if (prompt_line > size.lines) {
    after = move_to_line(size.lines) + "\n";
  } else {
    after = move_to_line(prompt_line);
  }
  return hold.write(after + std::string(prompt));
}

HeldWrite show_text(const GraphData& graph, TerminalHold& hold, TerminalSize size,
                    TerminalKind kind, PageStart start, std::string_view prompt) {
  std::string page;
  if (start == PageStart::again && kind != TerminalKind::dumb) {
    page = clear_screen;
  }
  page += text_page(graph, size, true);
  page += wrap_words(prompt, size.columns);
  return hold.write(page);
}

// Both standard input and output are a terminal: the graph, an image where
// the terminal shows them, and the prompt; drawn again at the new size when
// the terminal is resized, and again after the program was stopped and
// continued (the shell has had the screen meanwhile).
int show_interactively(const TerminalGraph& shown) {
  const TerminalKind kind = kind_from_environment();
  TerminalHold hold(STDIN_FILENO, STDOUT_FILENO);
  if (hold.holds()) {
    hold.set_modes(quiet_modes(hold.modes_before()));
  }
  ResizeWatch watch;
  const std::string_view prompt = shown.last ? last_prompt : next_prompt;
  int status = graph_popup_shown;
  PageStart start = PageStart::first;
  bool resized = false;
  for (;; start = PageStart::again) {
    // In the background (Ctrl-Z, then bg) the terminal is the shell's:
    // nothing is drawn or asked there until fg.
    hold.wait_for_foreground();
    watch.forget();
    const unsigned continued = hold.continued();
    const TerminalSize size = output_size();
    std::optional<HeldWrite> written;
    if (kind == TerminalKind::askable && !too_small(size)) {
      written =
          show_image(shown, hold, size, terminal_abilities(hold, size, resized), start, prompt);
    }
    if (!written) {
      written = show_text(shown.graph, hold, size, kind, start, prompt);
    }
    if (*written == HeldWrite::failed) {
      status = graph_popup_output_failed;
      break;
    }
    if (*written == HeldWrite::stopped || hold.continued() != continued) {
      resized = false;
      continue;
    }
    const Waited waited = wait_for_enter(hold, watch);
    resized = waited == Waited::resized;
    if (waited == Waited::resized || waited == Waited::continued) {
      continue;
    }
    // Enter was read without echo: the line is ended here as the echo
    // would have ended it, so that what comes next (the next graph, the
    // shell's prompt) starts on a row of its own.
    hold.write(line_end);
    break;
  }
  // Keys typed after Enter, and replies that came too late to be read, are
  // not for the shell.
  hold.discard_unread_input();
  return status;
}

}  // namespace

int show_in_terminal(const TerminalGraph& shown) {
  if (is_terminal(STDIN_FILENO) && is_terminal(STDOUT_FILENO)) {
    return show_interactively(shown);
  }
  // A file, a pipe, or a terminal nobody can answer from: text, at once.
  // A blank line parts one graph from the next.
  const std::string page = text_page(shown.graph, output_size(), false) + (shown.last ? "" : "\n");
  if (!write_all(STDOUT_FILENO, page)) {
    return graph_popup_output_failed;
  }
  return graph_popup_shown;
}

}  // namespace potential
