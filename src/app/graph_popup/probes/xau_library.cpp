// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/xau_library.hpp"

#include "app/process/system_library.hpp"

namespace potential {

namespace {

// Binds two libXau functions into a static table, which outlives the call that fills it, and keeps
// the first outcome, failure included, so a later call does not try again.
LoadedXau load() {
  SystemLibrary shared("libXau.so.6");
  static XauLibrary table;
  shared.take(table.get_best_auth_by_addr, "XauGetBestAuthByAddr");
  shared.take(table.dispose_auth, "XauDisposeAuth");
  if (!shared.loaded()) {
    return {nullptr, shared.problem()};
  }
  return {&table, std::string()};
}

}  // namespace

const LoadedXau& xau_library() {
  static const LoadedXau loaded = load();
  return loaded;
}

}  // namespace potential
