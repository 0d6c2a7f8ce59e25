// SPDX-License-Identifier: GPL-3.0-or-later
#include <langinfo.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>

#include "app/process/terminal_window.hpp"

namespace potential {

namespace {

volatile sig_atomic_t resize_seen = 0;

// Only sets a flag, which is safe inside a signal handler; several resizes before forget() count
// as one.
extern "C" void note_resize(int) {
  resize_seen = 1;
}

// Kept once for the process, so the lifetimes of two ResizeWatch objects must not overlap.
struct sigaction previous_action {};

}  // namespace

std::optional<TerminalWindowSize> terminal_window_size(int descriptor) {
  winsize size{};
  if (::isatty(descriptor) == 0 || ::ioctl(descriptor, TIOCGWINSZ, &size) != 0 ||
      size.ws_col == 0 || size.ws_row == 0) {
    // A terminal that reports 0 columns or lines counts as giving no size, while 0 pixels pass
    // through.
    return std::nullopt;
  }
  return TerminalWindowSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

bool is_terminal(int descriptor) {
  return ::isatty(descriptor) != 0;
}

ResizeWatch::ResizeWatch() {
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGWINCH, &action, &previous_action);
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  ::pthread_sigmask(SIG_BLOCK, &winch, &previous_mask_);
  // Built from the mask as it was before blocking, so the caller's other blocked signals stay
  // blocked during the wait, while SIGWINCH gets through even if it was among them.
  waiting_mask_ = previous_mask_;
  sigdelset(&waiting_mask_, SIGWINCH);
}

// The mask goes back first: where that unblocks SIGWINCH, a pending resize still reaches
// note_resize and not the previous action.
ResizeWatch::~ResizeWatch() {
  ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  ::sigaction(SIGWINCH, &previous_action, nullptr);
}

bool ResizeWatch::seen() const {
  return resize_seen != 0;
}

void ResizeWatch::forget() {
  resize_seen = 0;
}

std::optional<std::string> terminal_codeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the returned string.
  const std::string previous = current != nullptr ? current : "C";
  std::optional<std::string> codeset;
  // Not installed here, the locale gives no codeset (common for locales
  // forwarded over SSH).
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* named = nl_langinfo(CODESET);
    codeset = named != nullptr ? named : "";
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

}  // namespace potential
