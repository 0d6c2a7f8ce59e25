// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_query.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "app/process/descriptor_io.hpp"

namespace potential {

namespace {

// Kitty's graphics query: a one-pixel RGB image (f=24, AAAA) sent directly
// (t=d), which a terminal with the protocol only checks (a=q), answering
// with the query's id; the id tells its reply from any other.
constexpr std::string_view kitty_query_id = "31";

std::string kitty_query() {
  return "\x1b_Gi=" + std::string(kitty_query_id) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}

std::string kitty_reply() {
  return "\x1b_Gi=" + std::string(kitty_query_id) + ";OK\x1b\\";
}
constexpr std::string_view attributes_start = "\x1b[?";

// The replies of any terminal fit in a fraction of this; more is keys typed
// meanwhile, or a terminal that will not stop, and is not waited for.
constexpr std::size_t max_reply_bytes = 4096;

// The terminal's modes while it is in raw mode, for a signal handler to put
// back: a signal may end the program in the middle of the exchange.
termios modes_to_restore;
volatile sig_atomic_t terminal_to_restore = -1;
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restore_and_end(int signal) {
  if (terminal_to_restore >= 0) {
    ::tcsetattr(terminal_to_restore, TCSANOW, &modes_to_restore);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Raw mode for the length of the exchange: no line editing, no echo of the
// replies; Ctrl+C still interrupts.
class RawMode {
 public:
  explicit RawMode(int terminal) : terminal_(terminal) {
    active_ = ::tcgetattr(terminal, &saved_) == 0;
    if (!active_) {
      return;
    }
    modes_to_restore = saved_;
    terminal_to_restore = terminal;
    struct sigaction action {};
    action.sa_handler = restore_and_end;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      ::sigaction(ending_signals[i], &action, &previous_[i]);
    }
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(terminal, TCSANOW, &raw);
  }
  ~RawMode() {
    if (!active_) {
      return;
    }
    ::tcsetattr(terminal_, TCSANOW, &saved_);
    terminal_to_restore = -1;
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      ::sigaction(ending_signals[i], &previous_[i], nullptr);
    }
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  int terminal_;
  bool active_ = false;
  termios saved_{};
  struct sigaction previous_[std::size(ending_signals)]{};
};

// The numbers of a control sequence's parameters, "62;4;22" -> 62, 4, 22.
std::vector<int> parameters(std::string_view text) {
  std::vector<int> numbers;
  int number = 0;
  bool digits = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
      digits = true;
      if (number > 1000000) {
        number = 1000000;  // no terminal is that large: keep it from overflowing
      }
    } else {
      numbers.push_back(digits ? number : 0);
      number = 0;
      digits = false;
    }
  }
  numbers.push_back(digits ? number : 0);
  return numbers;
}

// The parameters of the first sequence that starts with `start` and ends in
// `final`, if there is one.
bool find_sequence(std::string_view received, std::string_view start, char final,
                   std::vector<int>& found) {
  for (std::size_t at = received.find(start); at != std::string_view::npos;
       at = received.find(start, at + 1)) {
    const std::size_t body = at + start.size();
    const std::size_t end = received.find_first_not_of("0123456789;", body);
    if (end != std::string_view::npos && received[end] == final) {
      found = parameters(received.substr(body, end - body));
      return true;
    }
  }
  return false;
}

}  // namespace

std::string terminal_queries(bool ask_pixel_size) {
  std::string queries = kitty_query();
  if (ask_pixel_size) {
    queries += "\x1b[14t";
  }
  queries += "\x1b[c";
  return queries;
}

bool replies_complete(std::string_view received) {
  std::vector<int> attributes;
  return find_sequence(received, attributes_start, 'c', attributes);
}

TerminalAbilities parse_terminal_replies(std::string_view received) {
  TerminalAbilities abilities;
  abilities.kitty_images = received.find(kitty_reply()) != std::string_view::npos;
  std::vector<int> numbers;
  if (find_sequence(received, attributes_start, 'c', numbers)) {
    abilities.answered = true;
    // The first number is the terminal's class; the rest its attributes.
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      abilities.sixel_images = abilities.sixel_images || numbers[i] == 4;
    }
  }
  if (find_sequence(received, "\x1b[4;", 't', numbers) && numbers.size() == 2) {
    abilities.pixel_height = numbers[0];
    abilities.pixel_width = numbers[1];
  }
  return abilities;
}

TerminalAbilities ask_terminal(int input, int output, bool ask_pixel_size,
                               std::chrono::milliseconds deadline) {
  const RawMode raw(input);
  std::string received;
  if (!write_all(output, terminal_queries(ask_pixel_size))) {
    return {};
  }
  const ReadWait wait{std::chrono::steady_clock::now() + deadline};
  while (!replies_complete(received) && received.size() < max_reply_bytes) {
    char chunk[256];
    const ReadResult got = read_when_ready(input, chunk, wait);
    if (got.status == ReadStatus::interrupted) {
      continue;
    }
    if (got.status != ReadStatus::data) {
      break;  // the deadline, the end of input, or an error: no more replies
    }
    received.append(chunk, got.bytes);
  }
  return parse_terminal_replies(received);
}

}  // namespace potential
