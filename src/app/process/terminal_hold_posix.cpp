// SPDX-License-Identifier: GPL-3.0-or-later
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "app/process/terminal_hold.hpp"

namespace potential {

namespace {

// What the signal handlers need, set only with those signals blocked.
// Lock-free atomics are safe to read in a handler.
struct HoldState {
  std::atomic<int> input{-1};
  std::atomic<int> output{-1};
  termios before{};
  termios held{};
  std::atomic<bool> held_set{false};
  std::atomic<const char*> closing{nullptr};
  std::atomic<std::size_t> closing_length{0};
  std::atomic<unsigned> continued{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<const char*>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);
HoldState state;

// Every signal whose default action ends the process and that a handler
// may catch. (SIGKILL cannot be caught; SIGSTOP cannot either, and the
// SIGCONT after it takes the terminal back.)
std::vector<int> ending_signals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (int realtime = SIGRTMIN; realtime <= SIGRTMAX; ++realtime) {
    signals.push_back(realtime);
  }
  return signals;
}

// A terminal is changed only by the foreground: after Ctrl-Z and `bg` the
// shell owns the modes. A terminal that is not the controlling one has no
// foreground, and is ours to change.
bool in_foreground(int terminal) {
  const pid_t foreground = ::tcgetpgrp(terminal);
  return foreground < 0 || foreground == ::getpgrp();
}

// Writes what closes an open escape string, waiting at most a second for
// room: a terminal that reads nothing any more must not keep the program
// from ending. The closing bytes are fewer than a terminal's wake-up
// threshold, so a write after POLLOUT does not block.
void close_escape_string() {
  const char* closing = state.closing.load();
  const int output = state.output.load();
  if (closing == nullptr || output < 0) {
    return;
  }
  std::size_t left = state.closing_length.load();
  for (int tries = 0; left > 0 && tries < 10;) {
    pollfd writable{output, POLLOUT, 0};
    if (::poll(&writable, 1, 100) <= 0) {
      ++tries;
      continue;
    }
    const ssize_t written = ::write(output, closing, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break;
    }
    closing += written;
    left -= static_cast<std::size_t>(written);
  }
  state.closing.store(nullptr);
}

// The terminal as it was before the hold, unread input discarded.
void give_terminal_back() {
  const int input = state.input.load();
  if (input >= 0 && in_foreground(input)) {
    ::tcflush(input, TCIFLUSH);
    ::tcsetattr(input, TCSANOW, &state.before);
  }
}

void take_terminal_again() {
  const int input = state.input.load();
  if (input >= 0 && state.held_set.load() && in_foreground(input)) {
    ::tcsetattr(input, TCSANOW, &state.held);
  }
}

void set_action(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A write from a handler must not stop the program (TOSTOP) before it
  // ends or stops for the reason it was given.
  sigaddset(&action.sa_mask, SIGTTOU);
  ::sigaction(signal, &action, nullptr);
}

// Ends the program by `signal`'s default action, now.
void end_by(int signal) {
  set_action(signal, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal);
  ::raise(signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}

extern "C" void end_with_terminal_given_back(int signal) {
  close_escape_string();
  give_terminal_back();
  end_by(signal);
}

extern "C" void take_terminal_on_continue(int) {
  const int saved_errno = errno;
  take_terminal_again();
  state.continued.fetch_add(1);
  errno = saved_errno;
}

extern "C" void stop_with_terminal_given_back(int) {
  const int saved_errno = errno;
  close_escape_string();
  give_terminal_back();
  end_by(SIGTSTP);  // stops; returns once continued
  // A process group with no parent shell to continue it is not stopped at
  // all; either way the terminal is ours again and the caller starts over.
  set_action(SIGTSTP, stop_with_terminal_given_back);
  take_terminal_again();
  state.continued.fetch_add(1);
  errno = saved_errno;
}

// The signals the hold handles, and what they did before it.
struct Installed {
  int signal;
  struct sigaction previous;
};
std::vector<Installed> installed;

sigset_t handled_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const Installed& handler : installed) {
    sigaddset(&signals, handler.signal);
  }
  return signals;
}

// Blocks the hold's signals for the length of a change to its state.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t signals = handled_signals();
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Installs `handler` for `signal` where its action is the default one: a
// signal the program was started ignoring (nohup's SIGHUP) stays ignored,
// and a handler someone else installed (a sanitizer's) stays theirs.
void install_where_default(int signal, void (*handler)(int)) {
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL ||
      (previous.sa_flags & SA_SIGINFO) != 0) {
    return;
  }
  installed.push_back({signal, previous});
  set_action(signal, handler);
}

}  // namespace

std::optional<char> end_of_input_key(const TerminalModes& modes) {
  if ((modes.c_lflag & ICANON) == 0 || modes.c_cc[VEOF] == _POSIX_VDISABLE) {
    return std::nullopt;
  }
  return static_cast<char>(modes.c_cc[VEOF]);
}

TerminalModes quiet_modes(const TerminalModes& modes) {
  termios quiet = modes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  quiet.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  return quiet;
}

TerminalHold::TerminalHold(int input, int output) : input_(input), output_(output) {
  holds_ = ::tcgetattr(input, &before_) == 0;
  for (const int signal : ending_signals()) {
    install_where_default(signal, end_with_terminal_given_back);
  }
  install_where_default(SIGTSTP, stop_with_terminal_given_back);
  install_where_default(SIGCONT, take_terminal_on_continue);
  const SignalsHeld held;
  state.before = before_;
  state.held_set = false;
  state.continued = 0;
  state.output = output;
  state.input = holds_ ? input : -1;
}

TerminalHold::~TerminalHold() {
  {
    const SignalsHeld held;
    state.input = -1;
    state.output = -1;
    state.held_set = false;
    state.closing = nullptr;
  }
  if (holds_) {
    ::tcsetattr(input_, TCSANOW, &before_);
  }
  for (auto handler = installed.rbegin(); handler != installed.rend(); ++handler) {
    ::sigaction(handler->signal, &handler->previous, nullptr);
  }
  installed.clear();
}

void TerminalHold::set_modes(const TerminalModes& modes) {
  if (!holds_) {
    return;
  }
  {
    const SignalsHeld held;
    state.held = modes;
    state.held_set = true;
  }
  ::tcsetattr(input_, TCSANOW, &modes);
}

unsigned TerminalHold::continued() const {
  return state.continued.load();
}

HeldWrite TerminalHold::write(std::string_view text) {
  // Continued in the background, the terminal is the shell's: nothing is
  // written there, and once the program is in the foreground again the
  // caller starts over (the screen is not what it left).
  if (!in_foreground()) {
    wait_for_foreground();
    return HeldWrite::stopped;
  }
  const unsigned before_writing = continued();
  while (!text.empty()) {
    const ssize_t written = ::write(output_, text.data(), text.size());
    // A stop that comes just before the next write still lets that one
    // through; the caller's redraw after the stop clears it away.
    if (continued() != before_writing) {
      return HeldWrite::stopped;
    }
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return HeldWrite::failed;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return HeldWrite::written;
}

HeldWrite TerminalHold::write_escape_string(std::string_view text, std::string_view closing) {
  EscapeString string(*this, closing);
  return string.write(text);
}

TerminalHold::EscapeString::EscapeString(TerminalHold& hold, std::string_view closing)
    : hold_(hold), continued_(hold.continued()) {
  const SignalsHeld held;
  state.closing_length = closing.size();
  state.closing = closing.data();
}

TerminalHold::EscapeString::~EscapeString() {
  const SignalsHeld held;
  state.closing = nullptr;
}

HeldWrite TerminalHold::EscapeString::write(std::string_view part) {
  if (hold_.continued() != continued_) {
    return HeldWrite::stopped;
  }
  return hold_.write(part);
}

TerminalHold::SignalsWait::SignalsWait() {
  sigset_t signals = handled_signals();
  // A fault the drawing itself makes cannot wait: the kernel ends a
  // program that faults with the signal blocked, and no handler would put
  // the terminal back first.
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    sigdelset(&signals, fault);
  }
  ::pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

bool TerminalHold::in_foreground() const {
  return !holds_ || potential::in_foreground(input_);
}

void TerminalHold::wait_for_foreground() const {
  // Continued in the background (Ctrl-Z, then bg), the terminal is the
  // shell's: nothing is drawn or asked until a SIGCONT brings the program
  // to the front (fg) again. The signal cannot slip in between the check
  // and the wait: it is blocked across both, and let through only while
  // waiting.
  sigset_t continue_only;
  sigemptyset(&continue_only);
  sigaddset(&continue_only, SIGCONT);
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &continue_only, &before);
  sigset_t waiting = before;
  sigdelset(&waiting, SIGCONT);
  // A shell's fg continues the program (SIGCONT); one that only hands it
  // the terminal is seen within a quarter of a second.
  const timespec a_while{0, 250'000'000};
  while (!in_foreground()) {
    ::ppoll(nullptr, 0, &a_while, &waiting);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

TerminalHold::SignalsWait::~SignalsWait() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void TerminalHold::discard_unread_input() {
  if (holds_) {
    ::tcflush(input_, TCIFLUSH);
  }
}

}  // namespace potential
