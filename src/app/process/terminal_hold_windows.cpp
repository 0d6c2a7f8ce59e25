// SPDX-License-Identifier: GPL-3.0-or-later
#include <io.h>
#include <windows.h>

#include <atomic>

#include "app/process/descriptor_io.hpp"
#include "app/process/terminal_hold.hpp"

namespace potential {

namespace {

// The C runtime descriptor keeps ownership of the handle, so callers must not close the result.
HANDLE handle_of(int descriptor) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

// What the console handler needs; Windows runs it on a thread of its own.
struct HoldState {
  std::atomic<HANDLE> input{nullptr};
  std::atomic<HANDLE> output{nullptr};
  TerminalModes before{};
  std::atomic<const char*> closing{nullptr};
  std::atomic<std::size_t> closing_length{0};
};
// One instance serves the whole process, so it can describe only a single hold at a time.
HoldState state;

void give_console_back() {
  // The exchange claims the closing text, so it goes out at most once per EscapeString. It comes
  // before the mode is restored, because a terminal left inside an escape string would swallow
  // what follows.
  if (const char* closing = state.closing.exchange(nullptr)) {
    DWORD written = 0;
    ::WriteFile(state.output.load(), closing, static_cast<DWORD>(state.closing_length.load()),
                &written, nullptr);
  }
  // Unread keys are dropped before the old mode returns, so they are not left for the next reader.
  if (const HANDLE input = state.input.load()) {
    ::FlushConsoleInputBuffer(input);
    ::SetConsoleMode(input, state.before.input);
  }
}

// Ctrl+C, Ctrl+Break, the console closed, the session ending: the console
// as it was first, then the default handler's end.
BOOL WINAPI on_console_event(DWORD) {
  give_console_back();
  return FALSE;
}

}  // namespace

std::optional<char> end_of_input_key(const TerminalModes& modes) {
  // A console reading lines takes Ctrl+Z for the end of input.
  if ((modes.input & ENABLE_LINE_INPUT) == 0) {
    return std::nullopt;
  }
  return '\x1a';
}

// Keys one at a time, not echoed, with Enter as a carriage return; Ctrl+C
// stays the console's.
TerminalModes quiet_modes(const TerminalModes& modes) {
  TerminalModes quiet = modes;
  // Console echo works only together with line input, so both bits go: 0x1F7 becomes 0x1F1.
  quiet.input &= ~static_cast<std::uint32_t>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  quiet.input |= ENABLE_PROCESSED_INPUT;
  return quiet;
}

TerminalHold::TerminalHold(int input, int output) : input_(input), output_(output) {
  const HANDLE console = handle_of(input);
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  // This fails for a pipe or a file, and holds_ then keeps later mode changes and flushes away
  // from it.
  holds_ = ::GetConsoleMode(console, &input_mode) != 0;
  ::GetConsoleMode(handle_of(output), &output_mode);
  before_ = {input_mode, output_mode};
  state.before = before_;
  state.output = handle_of(output);
  // Stored after before, which is not atomic: a handler that loads a non-null input also sees the
  // saved modes.
  state.input = holds_ ? console : nullptr;
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

TerminalHold::~TerminalHold() {
  ::SetConsoleCtrlHandler(on_console_event, FALSE);
  state.input = nullptr;
  state.output = nullptr;
  state.closing = nullptr;
  if (holds_) {
    ::SetConsoleMode(handle_of(input_), before_.input);
  }
}

void TerminalHold::set_modes(const TerminalModes& modes) {
  if (holds_) {
    ::SetConsoleMode(handle_of(input_), modes.input);
  }
}

unsigned TerminalHold::continued() const {
  return 0;
}

bool TerminalHold::in_foreground() const {
  return true;
}

void TerminalHold::wait_for_foreground() const {}

HeldWrite TerminalHold::write(std::string_view text) {
  return write_all(output_, text) ? HeldWrite::written : HeldWrite::failed;
}

HeldWrite TerminalHold::write_escape_string(std::string_view text, std::string_view closing) {
  // While this object lives, a console event still sends closing. The normal path does not write
  // it, so text must carry its own ending.
  EscapeString string(*this, closing);
  return string.write(text);
}

TerminalHold::EscapeString::EscapeString(TerminalHold& hold, std::string_view closing)
    : hold_(hold), continued_(0) {
  // The length goes first, since the handler takes a non-null pointer as the sign that both are
  // set. The text is not copied and must outlive this object.
  state.closing_length = closing.size();
  state.closing = closing.data();
}

TerminalHold::EscapeString::~EscapeString() {
  state.closing = nullptr;
}

HeldWrite TerminalHold::EscapeString::write(std::string_view part) {
  return hold_.write(part);
}

TerminalHold::SignalsWait::SignalsWait() = default;
TerminalHold::SignalsWait::~SignalsWait() = default;

void TerminalHold::discard_unread_input() {
  if (holds_) {
    ::FlushConsoleInputBuffer(handle_of(input_));
  }
}

}  // namespace potential
