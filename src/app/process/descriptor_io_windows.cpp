// SPDX-License-Identifier: GPL-3.0-or-later
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "app/process/descriptor_io.hpp"

namespace potential {

namespace {

HANDLE handle_of(int descriptor) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

// Milliseconds until the deadline, for a wait; INFINITE without one, 0
// once it has passed.
DWORD wait_left(const ReadWait& wait) {
  if (!wait.deadline) {
    return INFINITE;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wait.deadline -
                                                                 std::chrono::steady_clock::now());
  return static_cast<DWORD>(std::clamp<long long>(left.count(), 0, INFINITE - 1));
}

// Whether a pipe has bytes to read, or ends; a pipe cannot be waited on, so
// it is looked at every few milliseconds until the deadline.
ReadStatus wait_for_pipe(HANDLE pipe, const ReadWait& wait) {
  for (;;) {
    DWORD available = 0;
    if (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) == 0) {
      const DWORD error = ::GetLastError();
      return error == ERROR_BROKEN_PIPE ? ReadStatus::end_of_input : ReadStatus::failed;
    }
    if (available > 0) {
      return ReadStatus::data;
    }
    const DWORD left = wait_left(wait);
    if (left == 0) {
      return ReadStatus::timed_out;
    }
    ::Sleep(std::min<DWORD>(left, 10));
  }
}

}  // namespace

bool write_all(int descriptor, std::string_view text) {
  const HANDLE output = handle_of(descriptor);
  if (output == INVALID_HANDLE_VALUE || output == nullptr) {
    return false;
  }
  while (!text.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
    DWORD written = 0;
    if (::WriteFile(output, text.data(), chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

ReadResult read_when_ready(int descriptor, std::span<char> buffer, const ReadWait& wait) {
  const HANDLE input = handle_of(descriptor);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) {
    return {ReadStatus::failed};
  }
  switch (::GetFileType(input)) {
    case FILE_TYPE_PIPE:
      if (const ReadStatus ready = wait_for_pipe(input, wait); ready != ReadStatus::data) {
        return {ready};
      }
      break;
    case FILE_TYPE_CHAR:
      // A console is signalled while it holds input events.
      if (const DWORD ready = ::WaitForSingleObject(input, wait_left(wait));
          ready == WAIT_TIMEOUT) {
        return {ReadStatus::timed_out};
      } else if (ready != WAIT_OBJECT_0) {
        return {ReadStatus::failed};
      }
      break;
    default:  // a file: its bytes are there at once
      break;
  }
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1 << 20));
  if (::ReadFile(input, buffer.data(), wanted, &got, nullptr) == 0) {
    return {::GetLastError() == ERROR_BROKEN_PIPE ? ReadStatus::end_of_input : ReadStatus::failed};
  }
  if (got == 0) {
    return {ReadStatus::end_of_input};
  }
  return {ReadStatus::data, got};
}

}  // namespace potential
