// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_query.hpp"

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

// XTSMGRAPHICS, read (1) the current value of the colour registers (item 1)
// and of the largest sixel image (item 2); the reply repeats the item, then
// a status (0 for success) and the values.
constexpr std::string_view sixel_colours_query = "\x1b[?1;1;0S";
constexpr std::string_view sixel_geometry_query = "\x1b[?2;1;0S";
constexpr int sixel_colours_item = 1;
constexpr int sixel_geometry_item = 2;

constexpr std::string_view private_reply_start = "\x1b[?";
constexpr std::string_view reply_start = "\x1b[";

// The replies of any terminal fit in a fraction of this; more is keys typed
// meanwhile, or a terminal that will not stop, and is not waited for (what
// is left is read and dropped with the keys by the Enter wait).
constexpr std::size_t max_reply_bytes = 4096;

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

// The parameters of each sequence that starts with `start` and ends in
// `final`, in order.
std::vector<std::vector<int>> sequences(std::string_view received, std::string_view start,
                                        char final) {
  std::vector<std::vector<int>> found;
  for (std::size_t at = received.find(start); at != std::string_view::npos;
       at = received.find(start, at + 1)) {
    const std::size_t body = at + start.size();
    const std::size_t end = received.find_first_not_of("0123456789;", body);
    if (end != std::string_view::npos && received[end] == final) {
      found.push_back(parameters(received.substr(body, end - body)));
    }
  }
  return found;
}

// Sends `question` and reads until `complete` says the replies are in, the
// deadline passes, or too much came; a stop meanwhile puts the question
// again, with a new deadline, since the shell may have read what came.
template <typename Complete>
std::string exchange(TerminalHold& hold, std::string_view question, Complete complete,
                     std::chrono::milliseconds deadline) {
  std::string received;
  unsigned continued = hold.continued();
  bool ask = true;
  ReadWait wait;
  while (received.size() < max_reply_bytes) {
    if (ask) {
      received.clear();
      if (hold.write(question) == HeldWrite::failed) {
        return received;
      }
      wait.deadline = std::chrono::steady_clock::now() + deadline;
      ask = false;
    }
    if (hold.continued() != continued) {
      continued = hold.continued();
      ask = true;
      continue;
    }
    if (complete(received)) {
      break;
    }
    char chunk[256];
    const ReadResult got = read_when_ready(hold.input(), chunk, wait);
    if (got.status == ReadStatus::interrupted) {
      continue;
    }
    if (got.status != ReadStatus::data) {
      break;  // the deadline, the end of input, or an error: no more replies
    }
    received.append(chunk, got.bytes);
  }
  return received;
}

}  // namespace

TerminalKind terminal_kind(std::string_view term, bool tmux_set, bool screen_set) {
  if (term.empty() || term == "dumb") {
    return TerminalKind::dumb;
  }
  if (tmux_set || screen_set || term.starts_with("screen") || term.starts_with("tmux")) {
    return TerminalKind::multiplexer;
  }
  if (term == "linux") {
    return TerminalKind::console;
  }
  return TerminalKind::askable;
}

std::string terminal_queries(bool ask_pixel_size) {
  std::string queries = kitty_query();
  queries += sixel_colours_query;
  queries += sixel_geometry_query;
  if (ask_pixel_size) {
    queries += "\x1b[14t\x1b[16t";
  }
  queries += "\x1b[c";
  return queries;
}

bool replies_complete(std::string_view received) {
  return !sequences(received, private_reply_start, 'c').empty();
}

TerminalAbilities parse_terminal_replies(std::string_view received) {
  TerminalAbilities abilities;
  abilities.kitty_images = received.find(kitty_reply()) != std::string_view::npos;
  const auto attributes = sequences(received, private_reply_start, 'c');
  if (!attributes.empty()) {
    abilities.answered = true;
    // The first number is the terminal's class; the rest its attributes.
    const std::vector<int>& numbers = attributes.front();
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      abilities.sixel_images = abilities.sixel_images || numbers[i] == 4;
    }
  }
  for (const std::vector<int>& reply : sequences(received, private_reply_start, 'S')) {
    const bool success = reply.size() >= 3 && reply[1] == 0;
    if (success && reply[0] == sixel_colours_item) {
      abilities.sixel_colours = reply[2];
    } else if (success && reply[0] == sixel_geometry_item && reply.size() == 4) {
      abilities.sixel_max_width = reply[2];
      abilities.sixel_max_height = reply[3];
    }
  }
  for (const std::vector<int>& report : sequences(received, reply_start, 't')) {
    if (report.size() == 3 && report[0] == 4) {
      abilities.pixel_height = report[1];
      abilities.pixel_width = report[2];
    } else if (report.size() == 3 && report[0] == 6) {
      abilities.cell_height = report[1];
      abilities.cell_width = report[2];
    }
  }
  return abilities;
}

TerminalAbilities ask_terminal(TerminalHold& hold, bool ask_pixel_size,
                               std::chrono::milliseconds deadline) {
  return parse_terminal_replies(
      exchange(hold, terminal_queries(ask_pixel_size), replies_complete, deadline));
}

TerminalAbilities ask_sixel_limits(TerminalHold& hold, std::chrono::milliseconds deadline) {
  const std::string queries = std::string(sixel_geometry_query) + "\x1b[c";
  return parse_terminal_replies(exchange(hold, queries, replies_complete, deadline));
}

std::optional<CursorPosition> parse_cursor_position(std::string_view received) {
  for (const std::vector<int>& report : sequences(received, reply_start, 'R')) {
    if (report.size() == 2 && report[0] > 0 && report[1] > 0) {
      return CursorPosition{report[0], report[1]};
    }
  }
  return std::nullopt;
}

std::optional<CursorPosition> ask_cursor_position(TerminalHold& hold,
                                                  std::chrono::milliseconds deadline) {
  const auto reported = [](std::string_view received) {
    return parse_cursor_position(received).has_value();
  };
  return parse_cursor_position(exchange(hold, "\x1b[6n", reported, deadline));
}

}  // namespace potential
