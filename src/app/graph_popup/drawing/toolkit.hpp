// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace potential {

// Where the toolkit draws: windows on the X display that was checked, or
// images off screen, with no display at all.
enum class ToolkitPlatform { x11, offscreen };

// The one QApplication of the process, started on the first call with the
// given platform; a process draws either windows or images, never both.
// Its command line is fixed: the program's own is ignored, so Qt never
// reads it. Settings from the environment that would break the toolkit are
// dropped first, and its messages filtered from the start. It is never
// destroyed: it must outlive every window, and tearing Qt down during
// static destruction is not safe.
QApplication& toolkit(ToolkitPlatform platform);

}  // namespace potential
