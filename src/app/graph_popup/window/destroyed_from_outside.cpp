// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/destroyed_from_outside.hpp"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>

namespace potential {

RejectedWhenDestroyed::RejectedWhenDestroyed(QDialog& dialog) : dialog_(dialog) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

RejectedWhenDestroyed::~RejectedWhenDestroyed() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool RejectedWhenDestroyed::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY && dialog_.internalWinId() != 0 &&
      reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window ==
          dialog_.internalWinId()) {
    // At once, not queued: the window manager hands the focus back to the
    // window below in the same batch of events, and that window must not
    // find the dialog still blocking it, or it never becomes active and
    // its shortcuts stay dead.
    dialog_.reject();
  }
  return false;
}

}  // namespace potential
