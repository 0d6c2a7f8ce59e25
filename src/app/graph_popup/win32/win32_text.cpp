// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/win32/win32_text.hpp"

#include <windows.h>

namespace potential {

// Converts text between UTF-8 and UTF-16 by asking Windows twice: first for the length, then to
// fill a string of that size. The lengths are passed explicitly, so the input needs no terminator.
// A conversion that fails gives an empty string.
std::wstring wide_of(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > 0x7fffffff) {
    return {};
  }
  const int bytes = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), length);
  }
  return wide;
}

std::string utf8_of(std::wstring_view wide) {
  // Windows takes the length as an int and treats 0 as an error, so neither case reaches it.
  if (wide.empty() || wide.size() > 0x7fffffff) {
    return {};
  }
  const int units = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), length, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace potential
