// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/toolkit.hpp"

#include <cstdio>

#include "app/graph_popup/drawing/toolkit_messages.hpp"
#include "app/graph_popup/drawing/toolkit_settings.hpp"

namespace potential {

// Starts the process's QApplication inside a static's initialiser, so the first call's platform is
// kept and later calls get the same object whatever they pass.
QApplication& toolkit(ToolkitPlatform platform) {
  // QApplication keeps referring to argc and argv, so they are static and live as long as it does.
  static int argc = 3;
  static char name[] = "potential";
  static char platform_option[] = "-platform";
  // X11 natively or through XWayland: the display the probe found.
  static char x11[] = "xcb";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform_option, nullptr, nullptr};
  static QApplication* const application = [platform] {
    argv[2] = platform == ToolkitPlatform::x11 ? x11 : offscreen;
    drop_unusable_toolkit_settings(stderr);
    install_toolkit_message_filter();
    return new QApplication(argc, argv);
  }();
  return *application;
}

}  // namespace potential
