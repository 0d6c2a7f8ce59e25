#include "app/graph_popup/terminal/terminal_backend.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/graph_popup/terminal/terminal_charset.hpp"
#include "app/graph_popup/terminal/text_graph.hpp"
#include "app/graph_popup_contract.hpp"

namespace potential {

namespace {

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

// Reads up to the end of a line, or of input.
bool wait_for_enter() {
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) {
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
  int rows;
};

TerminalSize output_size() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) != 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  return {80, 24};
}

}  // namespace

int show_in_terminal(const char* title, std::span<const double> x, std::span<const double> y) {
  const bool asks_for_enter = ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
  const TerminalSize size = output_size();
  const TextCharset charset =
      charset_for_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  const std::string graph =
      render_text_graph(title, x, y, size.columns, size.rows - (asks_for_enter ? 1 : 0), charset);
  if (!write_all(STDOUT_FILENO, graph)) {
    return graph_popup_output_failed;
  }
  if (asks_for_enter) {
    const std::string prompt =
        std::string("Press Enter to continue")
            .substr(0, static_cast<std::size_t>(size.columns > 1 ? size.columns - 1 : 1));
    if (!write_all(STDOUT_FILENO, prompt)) {
      return graph_popup_output_failed;
    }
    if (!wait_for_enter()) {
      write_all(STDOUT_FILENO, "\n");  // end of input: leave the cursor on a fresh line
    }
  }
  return graph_popup_shown;
}

}  // namespace potential
