// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "app/process/platform_types.hpp"

namespace potential {

// A terminal's text area: cells, and pixels where the terminal says (0
// where it does not).
struct TerminalWindowSize {
  int columns;
  int lines;
  int pixel_width;
  int pixel_height;
};

// The size of the terminal (or console) on `descriptor`; nothing where it
// is none, or gives no size.
std::optional<TerminalWindowSize> terminal_window_size(int descriptor);

// Whether `descriptor` is a terminal (or console).
bool is_terminal(int descriptor);

// A resize of the terminal, caught for as long as one lives and let
// through only while the program waits for input (waiting_mask(), for
// read_when_ready): a resize while a graph is drawn or written stays
// pending and is seen after it, and it cannot slip in between a check and
// the wait. A console on Windows has no such signal: nothing is seen.
class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  const SignalMask* waiting_mask() const { return &waiting_mask_; }
  bool seen() const;
  void forget();

 private:
  SignalMask previous_mask_{};
  SignalMask waiting_mask_{};
};

// The character set text written to the terminal is read in: the codeset
// of the locale the environment names (LC_ALL, LC_CTYPE, LANG) on POSIX,
// the console's output code page on Windows ("utf-8" for UTF-8); nothing
// where the locale named is not installed.
std::optional<std::string> terminal_codeset();

}  // namespace potential
