// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/zlib_library.hpp"
#include "app/process/system_library.hpp"

namespace potential {

namespace {

// Fills one static table with zlib's functions from the shared library. zlib_library() keeps the
// outcome in a static of its own, so a failed load is not tried again.
const ZlibLibrary* load() {
  SystemLibrary shared("libz.so.1");
  static ZlibLibrary table;
  shared.take(table.compress_bound, "compressBound");
  shared.take(table.compress, "compress2");
  shared.take(table.crc, "crc32");
  return shared.loaded() ? &table : nullptr;
}

}  // namespace

const ZlibLibrary* zlib_library() {
  static const ZlibLibrary* const loaded = load();
  return loaded;
}

}  // namespace potential
