// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace potential {

// Text from outside the program (a display name, an environment variable's
// value) made safe to repeat in a message on a terminal: every byte outside
// printable ASCII is written as \xHH, and a backslash as \\, so that
// control characters cannot move the cursor, change colours or retitle the
// terminal, and the message still says exactly what was given.
std::string printable_text(std::string_view text);

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no
// sequence cut short, none longer than it needs to be, no surrogates and
// nothing beyond U+10FFFF. A file name that is not is no text a dialog
// can show and give back unchanged.
bool is_utf8(std::string_view text);

}  // namespace potential
