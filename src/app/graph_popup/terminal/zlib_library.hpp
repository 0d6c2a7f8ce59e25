// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <zlib.h>

namespace potential {

// zlib, which compresses kitty's images, loaded when the first one is
// made, so that text graphs never map it. (An image needs the toolkit
// module, whose toolkit links zlib: by then the library is in the process
// and loading it costs nothing.)
struct ZlibLibrary {
  decltype(&compressBound) compress_bound = nullptr;
  decltype(&compress2) compress = nullptr;
};

// The library, loaded at the first call and kept for the process; none
// when it cannot be had.
const ZlibLibrary* zlib_library();

}  // namespace potential
