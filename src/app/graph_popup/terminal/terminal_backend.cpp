#include "app/graph_popup/terminal/terminal_backend.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "app/graph_popup/terminal/terminal_charset.hpp"
#include "app/graph_popup/terminal/text_graph.hpp"
#include "app/graph_popup_contract.hpp"

namespace potential {

namespace {

// Below this size a graph cannot be read: the title, three plot rows, the x
// axis and its labels, and the prompt, with room for y labels and the
// prompt's 23 characters on one line.
constexpr int min_graph_columns = 24;
constexpr int min_graph_lines = 8;

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Reads up to the end of a line, or of input. Input that was left
// non-blocking (by a shell or a parent) is waited on, not taken for its end.
bool wait_for_enter() {
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd readable{STDIN_FILENO, POLLIN, 0};
      ::poll(&readable, 1, -1);
      continue;
    }
    if (got <= 0) {
      return false;
    }
    if (c == '\n') {
      return true;
    }
  }
}

struct TerminalSize {
  int columns;
  int lines;
};

TerminalSize output_size() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) != 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  return {80, 24};
}

// The graph, or where the terminal is too small for one, a line that says so.
std::string page_for(const char* title, std::span<const double> x, std::span<const double> y,
                     TerminalSize size, bool asks_for_enter) {
  if (size.columns < min_graph_columns || size.lines < min_graph_lines) {
    return std::string(title) + ": the terminal is too small for the graph (" +
           std::to_string(size.columns) + "x" + std::to_string(size.lines) + "; it needs " +
           std::to_string(min_graph_columns) + "x" + std::to_string(min_graph_lines) + ")\n";
  }
  return render_text_graph(title, x, y, size.columns, size.lines - (asks_for_enter ? 1 : 0),
                           terminal_charset());
}

}  // namespace

int show_in_terminal(const char* title, std::span<const double> x, std::span<const double> y) {
  const bool asks_for_enter = ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
  if (!write_all(STDOUT_FILENO, page_for(title, x, y, output_size(), asks_for_enter))) {
    return graph_popup_output_failed;
  }
  if (asks_for_enter) {
    if (!write_all(STDOUT_FILENO, "Press Enter to continue")) {
      return graph_popup_output_failed;
    }
    if (!wait_for_enter()) {
      write_all(STDOUT_FILENO, "\n");  // end of input: leave the cursor on a fresh line
    }
  }
  return graph_popup_shown;
}

}  // namespace potential
