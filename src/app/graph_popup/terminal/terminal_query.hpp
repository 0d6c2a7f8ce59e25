// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/terminal/image_protocol.hpp"
#include "app/process/terminal_hold.hpp"

namespace potential {

// What the environment says of the terminal, before anything is sent to it.
enum class TerminalKind {
  askable,      // may be asked what it shows
  multiplexer,  // tmux or GNU screen: asked nothing, since they take kitty's
                // query for a window title; text graphs
  console,      // the Linux console, which prints what it does not know of
                // an escape string: asked nothing; text graphs
  dumb,         // TERM=dumb or none: no escape sequence at all, not even to
                // clear the screen; text graphs
};

// From TERM, and whether TMUX and STY (GNU screen's session) are set.
TerminalKind terminal_kind(std::string_view term, bool tmux_set, bool screen_set);

// What a terminal can show besides text, as it answered: the best image
// protocol it offers and what it offers of it, and the sizes it gave. A
// number it did not give is 0.
struct TerminalAbilities {
  const ImageProtocol* images = nullptr;  // none: text
  ImageOffer offer;
  int pixel_width = 0;  // the text area, CSI 14 t
  int pixel_height = 0;
  int cell_width = 0;  // one character cell, CSI 16 t
  int cell_height = 0;
  bool answered = false;  // its device attributes came back
};

// The queries, in the order they are sent: each image protocol's, best
// first, the text area's and a cell's size in pixels when asked for, and
// last the primary device attributes, which every terminal answers, and in
// order, so that their reply closes the exchange.
std::string terminal_queries(bool ask_pixel_size);

// What the replies in `received` say, and whether they are all in.
TerminalAbilities parse_terminal_replies(std::string_view received);
bool replies_complete(std::string_view received);

// Sends the queries to the held terminal and reads its replies, in the
// hold's quiet modes, for at most `deadline`. Stopped (Ctrl-Z) and
// continued meanwhile, the question is asked again.
TerminalAbilities ask_terminal(TerminalHold& hold, bool ask_pixel_size,
                               std::chrono::milliseconds deadline);

// Asks again what the terminal offers of `protocol` now that the window
// was resized (xterm's sixel limit follows its size); nothing where the
// protocol has nothing to ask again, or no answer came. The device
// attributes close the exchange, as above.
std::optional<ImageOffer> ask_offer_again(TerminalHold& hold, const ImageProtocol& protocol,
                                          std::chrono::milliseconds deadline);

// A cursor position, counted from 1 as the terminal does.
struct CursorPosition {
  int row;
  int column;
};

// The position in a cursor position report (CSI row ; column R).
std::optional<CursorPosition> parse_cursor_position(std::string_view received);

// Asks where the cursor is (CSI 6 n), for at most `deadline`.
std::optional<CursorPosition> ask_cursor_position(TerminalHold& hold,
                                                  std::chrono::milliseconds deadline);

}  // namespace potential
