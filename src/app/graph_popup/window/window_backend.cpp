// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_backend.hpp"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QString>

#include "app/graph_popup/drawing/toolkit.hpp"
#include "app/graph_popup/drawing/toolkit_messages.hpp"
#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup_contract.hpp"

namespace potential {

namespace {

// Another client may destroy the window (a desktop tool, a script, a
// crashed window manager's clean-up). The toolkit does not notice and the
// dialog would wait for ever; the X server's DestroyNotify for it counts as
// a dismissal instead. Wayland has no counterpart to watch for: only the
// client that made a surface can destroy it, and the compositor's request
// to close it reaches the window as a close request.
class DestroyedFromOutside : public QAbstractNativeEventFilter {
 public:
  explicit DestroyedFromOutside(QDialog& dialog) : dialog_(dialog) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~DestroyedFromOutside() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  DestroyedFromOutside(const DestroyedFromOutside&) = delete;
  DestroyedFromOutside& operator=(const DestroyedFromOutside&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window ==
            dialog_.internalWinId()) {
      QMetaObject::invokeMethod(&dialog_, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QDialog& dialog_;
};

}  // namespace

bool window_toolkit_has_wayland() {
  return toolkit_has_wayland_plugin();
}

void start_window_toolkit(const DisplayProbe& probe) {
  toolkit(probe.kind() == DisplayKind::wayland ? ToolkitPlatform::wayland : ToolkitPlatform::x11,
          {probe.described(), probe.xft_dpi()});
}

int show_in_window(const GraphData& graph) {
  // What libraries write raw while the window is open (libpng on a failed
  // save, say) goes through the program's filter.
  const RawErrorCapture capture;
  // The windows of one run: numbered, and sharing the folder last saved to.
  static WindowRun run;
  GraphWindow window(graph, run);
  const DestroyedFromOutside watch(window);
  window.exec();
  return graph_popup_shown;
}

}  // namespace potential
