// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "app/process/platform_types.hpp"

namespace potential {

// Writes all of `text` to the descriptor, going on after partial writes and
// interrupted ones; false when a write fails.
bool write_all(int descriptor, std::string_view text);

// How waiting for input ended.
enum class ReadStatus {
  data,          // `bytes` bytes were read
  end_of_input,  // the other end is closed
  timed_out,     // the deadline passed first
  interrupted,   // a signal arrived while waiting; the caller decides
  failed,        // the descriptor cannot be read
};

struct ReadResult {
  ReadStatus status;
  std::size_t bytes = 0;
};

// How long to wait for input, and with which signals let through.
struct ReadWait {
  // When to give up; none waits as long as it takes.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The signal mask while waiting (and only then), so that a signal blocked
  // elsewhere cannot slip in between a check and the wait; none keeps the
  // current mask.
  const SignalMask* signal_mask = nullptr;
};

// Waits until the descriptor has input (or the wait ends), then reads it
// once, at most `buffer.size()` bytes. Input left non-blocking by a shell or
// a parent is waited on, not taken for its end.
ReadResult read_when_ready(int descriptor, std::span<char> buffer, const ReadWait& wait);

}  // namespace potential
