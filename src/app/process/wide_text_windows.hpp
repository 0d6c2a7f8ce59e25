// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text between the program (UTF-8 throughout) and Windows' wide functions
// (UTF-16), and the system's own words for its errors.
namespace potential {

// UTF-8 as UTF-16; nothing for bytes that are not UTF-8.
std::optional<std::wstring> wide_text(std::string_view utf8);

// UTF-16 as UTF-8; an unpaired surrogate (which a file name may hold)
// becomes U+FFFD.
std::string utf8_text(std::wstring_view wide);

// What the system says of an error code, in its own words and language,
// without the full stop and line break it ends with ("There is not enough
// space on the disk").
std::string system_error_text(unsigned long error);

}  // namespace potential
