// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace potential {

// What a terminal can show besides text, as it answered: kitty's graphics
// protocol, sixel graphics (attribute 4 of its primary device attributes),
// and its size in pixels where it said.
struct TerminalAbilities {
  bool kitty_images = false;
  bool sixel_images = false;
  int pixel_width = 0;
  int pixel_height = 0;
  bool answered = false;  // its device attributes came back
};

// The queries, in the order they are sent: kitty's graphics query (a
// one-pixel image it would only check, not show), the text area's size in
// pixels when asked for, and last the primary device attributes, which
// every terminal answers, and in order, so that their reply closes the
// exchange.
std::string terminal_queries(bool ask_pixel_size);

// What the replies in `received` say, and whether they are all in.
TerminalAbilities parse_terminal_replies(std::string_view received);
bool replies_complete(std::string_view received);

// Sends the queries to the terminal on `output` and reads its replies from
// `input` in raw mode, for at most `deadline`. The terminal's modes are put
// back on every path out: the replies, the deadline, the end of input, an
// error, and a signal that ends the program meanwhile.
TerminalAbilities ask_terminal(int input, int output, bool ask_pixel_size,
                               std::chrono::milliseconds deadline);

}  // namespace potential
