// SPDX-License-Identifier: GPL-3.0-or-later
#include <io.h>
#include <windows.h>

#include "app/process/terminal_window.hpp"

namespace potential {

namespace {

HANDLE handle_of(int descriptor) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

}  // namespace

// The console's window onto its buffer, which is what the person sees.
std::optional<TerminalWindowSize> terminal_window_size(int descriptor) {
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  if (::GetConsoleScreenBufferInfo(handle_of(descriptor), &buffer) == 0) {
    return std::nullopt;
  }
  const int columns = buffer.srWindow.Right - buffer.srWindow.Left + 1;
  const int lines = buffer.srWindow.Bottom - buffer.srWindow.Top + 1;
  if (columns <= 0 || lines <= 0) {
    return std::nullopt;
  }
  return TerminalWindowSize{columns, lines, 0, 0};
}

// A console, and only a console: the NUL device is a character device too.
bool is_terminal(int descriptor) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle_of(descriptor), &mode) != 0;
}

ResizeWatch::ResizeWatch() = default;
ResizeWatch::~ResizeWatch() = default;

bool ResizeWatch::seen() const {
  return false;
}

void ResizeWatch::forget() {}

std::optional<std::string> terminal_codeset() {
  const UINT page = ::GetConsoleOutputCP();
  if (page == 0) {
    return std::nullopt;  // no console: the environment's locale says
  }
  return page == CP_UTF8 ? std::string("utf-8") : "cp" + std::to_string(page);
}

}  // namespace potential
