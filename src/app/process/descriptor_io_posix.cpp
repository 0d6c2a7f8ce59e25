// SPDX-License-Identifier: GPL-3.0-or-later
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "app/process/descriptor_io.hpp"

namespace potential {

namespace {

// The time left until the deadline, for ppoll; false when it has passed.
bool time_left(std::chrono::steady_clock::time_point deadline, timespec& left) {
  const auto remaining = deadline - std::chrono::steady_clock::now();
  if (remaining <= std::chrono::steady_clock::duration::zero()) {
    return false;
  }
  // Splits the time as timespec needs it, with tv_nsec below one second: 2.35 s left becomes
  // tv_sec 2 and tv_nsec 350000000.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining);
  left.tv_sec = static_cast<time_t>(seconds.count());
  left.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(remaining - seconds).count());
  return true;
}

}  // namespace

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A zero count is a failure too: text is not empty here, so retrying without progress could
    // loop forever.
    if (written <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ReadResult read_when_ready(int descriptor, std::span<char> buffer, const ReadWait& wait) {
  for (;;) {
    timespec left{};
    // Worked out afresh on each round, so going back to wait after an empty wake-up does not
    // extend the deadline.
    if (wait.deadline && !time_left(*wait.deadline, left)) {
      return {ReadStatus::timed_out};
    }
    pollfd readable{descriptor, POLLIN, 0};
    // A null timeout waits indefinitely. ppoll swaps the signal mask in and out atomically with
    // the wait.
    const int ready = ::ppoll(&readable, 1, wait.deadline ? &left : nullptr, wait.signal_mask);
    if (ready < 0) {
      // A signal during the wait goes back to the caller, while EINTR from the read below only
      // repeats the loop.
      return {errno == EINTR ? ReadStatus::interrupted : ReadStatus::failed};
    }
    if (ready == 0) {
      return {ReadStatus::timed_out};
    }
    // A hang-up or error also wakes ppoll, and this read then tells which it was.
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;  // woken for nothing: wait again
    }
    if (got < 0) {
      return {ReadStatus::failed};
    }
    if (got == 0) {
      return {ReadStatus::end_of_input};
    }
    return {ReadStatus::data, static_cast<std::size_t>(got)};
  }
}

}  // namespace potential
