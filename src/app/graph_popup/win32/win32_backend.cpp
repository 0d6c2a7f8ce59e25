// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/win32/win32_backend.hpp"

#include <windows.h>

#include "app/graph_popup/win32/graph_window_win32.hpp"
#include "app/graph_popup_contract.hpp"

namespace potential {

// A process on a window station that is not interactive (a service's, a
// session without a desktop) cannot show a window anyone sees.
std::optional<std::string> win32_windows_unavailable() {
  const HWINSTA station = ::GetProcessWindowStation();
  USEROBJECTFLAGS flags{};
  if (station != nullptr &&
      ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) != 0 &&
      (flags.dwFlags & WSF_VISIBLE) == 0) {
    return "this session has no desktop to show a window on";
  }
  return std::nullopt;
}

std::optional<int> show_in_win32_window(const GraphData& graph) {
  // The windows of one run: numbered, and sharing the folder last saved to.
  static RunState run;
  Win32GraphWindow window(graph, run);
  if (!window.made()) {
    return std::nullopt;
  }
  window.run();
  return graph_popup_shown;
}

}  // namespace potential
