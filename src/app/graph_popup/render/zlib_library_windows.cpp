// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/zlib_library.hpp"

namespace potential {

// On Windows zlib is linked into the program, which is one file with no
// libraries beside it.
const ZlibLibrary* zlib_library() {
  static const ZlibLibrary linked{compressBound, compress2, crc32};
  return &linked;
}

}  // namespace potential
