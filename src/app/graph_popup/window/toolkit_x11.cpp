// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/toolkit_x11.hpp"

#include <QGuiApplication>

#include "app/graph_popup/window/toolkit_messages.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with the toolkit's names.
#include <X11/Xlib.h>

namespace potential {

namespace {

int on_x_connection_lost(Display*) {
  end_run_display_lost();
}

}  // namespace

void route_x_library_errors() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->display() != nullptr) {
    XSetIOErrorHandler(on_x_connection_lost);
  }
}

}  // namespace potential
