// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <optional>
#include <string>

namespace potential {

// Where the toolkit draws: windows on the X or Wayland display the probe
// found, or images off screen, with no display at all.
enum class ToolkitPlatform { x11, wayland, offscreen };

// What the display probe learnt of the display the windows go to.
struct ToolkitDisplay {
  std::string described;               // "the X display \":0\"", for messages
  std::optional<std::string> xft_dpi;  // from the X resources
};

// The one QApplication of the process, started on the first call with the
// given platform; a process draws either windows or images, never both.
// Its command line is fixed: the program's own is ignored, so Qt never
// reads it. Settings from the environment that would break the toolkit are
// dropped first, and its messages filtered from the start. On a display,
// the start is watched: a toolkit whose connection has not come up within
// 3 seconds (a display that answered the probe and then stalled) ends the
// run with one line and status 1. The windows carry the program's name and
// icon. It is never destroyed: it must outlive every window, and tearing Qt
// down during static destruction is not safe.
QApplication& toolkit(ToolkitPlatform platform, const ToolkitDisplay& display = {});

}  // namespace potential
