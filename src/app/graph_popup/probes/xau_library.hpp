// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <X11/Xauth.h>

#include <string>

namespace potential {

// libXau, which reads this user's X authorisation file, loaded only when
// an X display is to be asked, so that text graphs never map it.
struct XauLibrary {
  decltype(&XauGetBestAuthByAddr) get_best_auth_by_addr = nullptr;
  decltype(&XauDisposeAuth) dispose_auth = nullptr;
};

// The library, loaded at the first call and kept for the process; or why
// it cannot be had ("libXau.so.6 could not be loaded: …").
struct LoadedXau {
  const XauLibrary* library;
  std::string problem;
};
const LoadedXau& xau_library();

}  // namespace potential
