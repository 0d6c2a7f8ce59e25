// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two system types this folder's interfaces carry, whatever the
// platform: code above it names these, never the system's own.
#if defined(_WIN32)
#include <cstdint>
#else
#include <signal.h>
#include <termios.h>
#endif

namespace potential {

#if defined(_WIN32)

// A console's input and output modes, as the console gives them.
struct TerminalModes {
  std::uint32_t input = 0;
  std::uint32_t output = 0;
};

// Windows has no signal masks: a wait ends on input or at its deadline.
struct SignalMask {};

#else

using TerminalModes = termios;
using SignalMask = sigset_t;

#endif

}  // namespace potential
