// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process/wide_text_windows.hpp"

#include <windows.h>

#include "app/process/printable_text.hpp"

namespace potential {

// Converts text between UTF-8 and UTF-16 by calling the system twice, first for the length and
// then to fill a string of exactly that size. Failure comes back as nullopt from wide_text but as
// an empty string from utf8_text, through which system_error_text passes its trimmed message.
std::optional<std::wstring> wide_text(std::string_view utf8) {
  if (utf8.empty()) {
    // The system call fails on a zero length, so empty text is answered here and stays distinct
    // from the nullopt of bad input.
    return std::wstring();
  }
  if (!is_utf8(utf8) || utf8.size() > 0x7fffffff) {
    return std::nullopt;
  }
  const int bytes = static_cast<int>(utf8.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
  if (length <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(), length);
  return wide;
}

std::string utf8_text(std::wstring_view wide) {
  if (wide.empty() || wide.size() > 0x7fffffff) {
    return {};
  }
  const int units = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return {};
  }
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string system_error_text(unsigned long error) {
  wchar_t* words = nullptr;
  // With ALLOCATE_BUFFER the system allocates the message and stores its address in words, hence
  // the cast here and the LocalFree below.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = length > 0 && words != nullptr ? std::wstring(words, length) : L"";
  if (words != nullptr) {
    ::LocalFree(words);
  }
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  // A code that yields no message still gives its number, as in "system error 99999".
  if (text.empty()) {
    return "system error " + std::to_string(error);
  }
  return utf8_text(text);
}

}  // namespace potential
