// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The program's UTF-8 as the UTF-16 of Windows' wide functions, and back,
// for the Win32 shell's controls and dialogs.
namespace potential {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring wide_of(std::string_view utf8);
std::string utf8_of(std::wstring_view wide);

}  // namespace potential
