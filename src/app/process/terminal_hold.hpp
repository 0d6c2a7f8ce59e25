// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "app/process/platform_types.hpp"

namespace potential {

// How a write to the held terminal ended.
enum class HeldWrite {
  written,  // all of it
  failed,   // the descriptor cannot be written
  stopped,  // the program was stopped (Ctrl-Z) meanwhile; the rest was not written
};

// The program's hold on its terminal while it asks the terminal a question,
// shows a graph and waits for Enter. It sets modes of its own and may be in
// the middle of an escape string (an image) when something ends it; the
// hold makes every way out leave the terminal as it was:
//
// - its destructor puts the modes back;
// - a signal whose action is to end the program, and that the program may
//   catch and did not find ignored, first closes an open escape string,
//   discards unread input (late replies, keys) and puts the modes back, and
//   then ends the program by the same signal, so that its parent sees the
//   same status;
// - a stop from the keyboard (SIGTSTP) closes an open string and puts the
//   modes back before the program stops, so that the shell gets its own
//   terminal; once continued (SIGCONT), the hold's modes are set again and
//   continued() counts it, for the caller to ask or draw again.
//
// On Windows the hold is the console's: its input modes set and put back
// (on Ctrl+C and Ctrl+Break too, before the program ends as it would), an
// open escape string closed first; there is no stop and continue, and the
// program is always in the foreground.
//
// One hold at a time: the signal handlers share its state.
class TerminalHold {
 public:
  // Reads the modes of the terminal on `input` (nothing is held when it is
  // not a terminal) and installs the handlers. Escape strings go to `output`.
  TerminalHold(int input, int output);
  ~TerminalHold();
  TerminalHold(const TerminalHold&) = delete;
  TerminalHold& operator=(const TerminalHold&) = delete;

  // Whether `input` is a terminal whose modes were read.
  bool holds() const { return holds_; }
  int input() const { return input_; }
  const TerminalModes& modes_before() const { return before_; }

  // Sets the terminal's modes for the rest of the hold (again after a stop).
  void set_modes(const TerminalModes& modes);

  // How many times the program was continued since the hold began.
  unsigned continued() const;

  // Whether the program is in the terminal's foreground (or holds no
  // terminal, or one that is not its controlling terminal): only then is
  // the terminal its to draw on and to ask.
  bool in_foreground() const;
  // Returns once the program is in the foreground, waiting for the SIGCONT
  // that brings it there where it was continued in the background.
  void wait_for_foreground() const;

  // Writes `text` to the output, going on after partial and interrupted
  // writes, and giving up when the program was stopped meanwhile (its
  // screen is then the shell's, and the caller draws again). In the
  // background it writes nothing: it waits to be brought to the foreground
  // and gives up as after a stop.
  HeldWrite write(std::string_view text);

  // The same for text that opens an escape string which `closing` ends: a
  // signal that ends or stops the program in the middle writes `closing`
  // first, so that the terminal does not swallow what comes after. Both
  // must stay valid until the call returns.
  HeldWrite write_escape_string(std::string_view text, std::string_view closing);

  // An escape string written in parts as they are made, so that the
  // terminal takes in each while the next is made. From its opening until
  // it is destroyed, a signal that ends or stops the program writes
  // `closing` first, between the parts as in the middle of one; `closing`
  // must stay valid as long. A part given once the program has been
  // stopped since the opening is not written: what the string began is no
  // longer on the screen.
  class EscapeString {
   public:
    EscapeString(TerminalHold& hold, std::string_view closing);
    ~EscapeString();
    EscapeString(const EscapeString&) = delete;
    EscapeString& operator=(const EscapeString&) = delete;

    HeldWrite write(std::string_view part);

   private:
    TerminalHold& hold_;
    unsigned continued_;  // at the opening
  };

  // Discards input that has not been read (keys typed ahead, replies that
  // came late), so that it does not reach the shell after the program.
  void discard_unread_input();

  // For as long as one lives, the hold's signals wait, but for the faults
  // a program makes itself (SEGV, BUS, FPE, ILL, TRAP, SYS), which cannot:
  // those still put the terminal back before the program ends. Threads
  // started meanwhile inherit that and never take them, so that a stop or
  // an end always lands in the thread that writes to the terminal, which
  // then closes what it was writing.
  class SignalsWait {
   public:
    SignalsWait();
    ~SignalsWait();
    SignalsWait(const SignalsWait&) = delete;
    SignalsWait& operator=(const SignalsWait&) = delete;

   private:
    SignalMask previous_{};
  };

 private:
  int input_;
  int output_;
  bool holds_ = false;
  TerminalModes before_{};
};

// The hold's modes for a terminal in `modes`: each byte is read as it
// comes, without line editing or echo (replies and keys never reach the
// screen), and carriage return and line feed arrive as sent, so that Enter
// is seen whatever the terminal's input modes. Signals from the keyboard
// (Ctrl+C, Ctrl+Z) stay as they were.
TerminalModes quiet_modes(const TerminalModes& modes);

// The key that ends input in `modes`, where the terminal reads lines (the
// end-of-file key, Ctrl+D or Ctrl+Z), for a reader in the quiet modes,
// which passes it as a byte; nothing where it has none.
std::optional<char> end_of_input_key(const TerminalModes& modes);

}  // namespace potential
