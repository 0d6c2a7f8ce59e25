// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_query.hpp"

#include <vector>

#include "app/graph_popup/terminal/terminal_replies.hpp"
#include "app/process/descriptor_io.hpp"

namespace potential {

namespace {

// The primary device attributes, which every terminal answers.
constexpr std::string_view attributes_query = "\x1b[c";

// The replies of any terminal fit in a fraction of this; more is keys typed
// meanwhile, or a terminal that will not stop, and is not waited for (what
// is left is read and dropped with the keys by the Enter wait).
constexpr std::size_t max_reply_bytes = 4096;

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
  std::string queries;
  for (const ImageProtocol* protocol : image_protocols()) {
    queries += protocol->query();
  }
  if (ask_pixel_size) {
    queries += "\x1b[14t\x1b[16t";
  }
  queries += attributes_query;
  return queries;
}

bool replies_complete(std::string_view received) {
  return device_attributes(received).has_value();
}

TerminalAbilities parse_terminal_replies(std::string_view received) {
  TerminalAbilities abilities;
  abilities.answered = device_attributes(received).has_value();
  for (const ImageProtocol* protocol : image_protocols()) {
    if (const std::optional<ImageOffer> offer = protocol->offer(received)) {
      abilities.images = protocol;
      abilities.offer = *offer;
      break;
    }
  }
  for (const std::vector<int>& report : reply_sequences(received, reply_start, 't')) {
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

std::optional<ImageOffer> ask_offer_again(TerminalHold& hold, const ImageProtocol& protocol,
                                          std::chrono::milliseconds deadline) {
  if (protocol.query_after_resize().empty()) {
    return std::nullopt;
  }
  std::string queries(protocol.query_after_resize());
  queries += attributes_query;
  const std::string replies = exchange(hold, queries, replies_complete, deadline);
  if (!replies_complete(replies)) {
    return std::nullopt;
  }
  return protocol.offer(replies);
}

std::optional<CursorPosition> parse_cursor_position(std::string_view received) {
  for (const std::vector<int>& report : reply_sequences(received, reply_start, 'R')) {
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
