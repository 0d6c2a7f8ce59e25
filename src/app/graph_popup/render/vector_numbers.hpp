// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace potential {

// A number as SVG and PDF files write it: fixed-point, rounded to
// `decimals` places, without trailing zeros or a bare point, and "0" for
// a negative value that rounds to zero. Written through std::to_chars, so
// the process's locale never turns the point into a comma. Values are
// expected within a page's reach; anything not finite is written as 0.
void append_number(std::string& out, double value, int decimals);

}  // namespace potential
