// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if !defined(_WIN32)
#include <gnu/libc-version.h>
#endif

#include <cstring>

namespace potential::test_support {

// The series' last bits come from libm's exp, sin, pow and acos, whose
// rounding the C library is free to choose. Bit-exact expectations were
// recorded with Debian 12's glibc on x86-64 and are checked only there.
inline bool on_reference_libm() {
#if defined(__x86_64__) && !defined(_WIN32)
  return std::strcmp(gnu_get_libc_version(), "2.36") == 0;
#else
  return false;
#endif
}

// The grid, and the series on it, are the reference's to the bit there and
// in the Windows build too: MinGW's exp and sin differ from glibc's in
// their last bits only where no cell can tell (the grid's margin test says
// how far).
inline bool grid_matches_reference() {
#if defined(__x86_64__) && defined(_WIN32)
  return true;
#else
  return on_reference_libm();
#endif
}

}  // namespace potential::test_support
