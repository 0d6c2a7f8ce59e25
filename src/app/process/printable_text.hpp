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

}  // namespace potential
