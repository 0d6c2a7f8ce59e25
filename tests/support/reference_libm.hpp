// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gnu/libc-version.h>

#include <cstring>

namespace potential::test_support {

// The series' last bits come from libm's exp, sin, pow and acos, whose
// rounding the C library is free to choose. Bit-exact expectations were
// recorded with Debian 12's glibc on x86-64 and are checked only there.
inline bool on_reference_libm() {
#if defined(__x86_64__)
  return std::strcmp(gnu_get_libc_version(), "2.36") == 0;
#else
  return false;
#endif
}

}  // namespace potential::test_support
