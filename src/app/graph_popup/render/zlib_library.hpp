// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <zlib.h>

namespace potential {

// zlib, which compresses PNG files and kitty's images, loaded when the
// first is made, so that text graphs never map it.
struct ZlibLibrary {
  decltype(&compressBound) compress_bound = nullptr;
  decltype(&compress2) compress = nullptr;
  decltype(&crc32) crc = nullptr;
};

// The library, loaded at the first call and kept for the process; none
// when it cannot be had.
const ZlibLibrary* zlib_library();

}  // namespace potential
