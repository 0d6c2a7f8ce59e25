// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "app/process/standard_descriptors.hpp"

namespace potential {

namespace {

bool usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Descriptor `descriptor` (and its stdio stream, which writes through it)
// made the console's output, and the process's standard handle with it.
void to_console(int descriptor, DWORD standard) {
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (!usable(console)) {
    return;
  }
  const int opened = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_BINARY);
  if (opened < 0) {
    ::CloseHandle(console);
    return;
  }
  if (opened != descriptor) {
    ::_dup2(opened, descriptor);
    ::_close(opened);
  }
  ::SetStdHandle(standard, reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)));
}

}  // namespace

// A program with windows of its own is given no console: started from one,
// it has no standard output or error unless they were redirected. Its
// lines (a graph not shown, and why) go to the console it was started
// from, where there is one; elsewhere, with nowhere to go, they are lost,
// and text graphs count as not shown. Standard input stays as it is: the
// console's input is its shell's.
void open_missing_standard_descriptors() {
  const bool output = usable(::GetStdHandle(STD_OUTPUT_HANDLE));
  const bool error = usable(::GetStdHandle(STD_ERROR_HANDLE));
  if ((output && error) || ::AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
    return;
  }
  if (!output) {
    to_console(1, STD_OUTPUT_HANDLE);
  }
  if (!error) {
    to_console(2, STD_ERROR_HANDLE);
  }
}

}  // namespace potential
