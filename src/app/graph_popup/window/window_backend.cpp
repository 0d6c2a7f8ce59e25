#include "app/graph_popup/window/window_backend.hpp"

#include <QApplication>
#include <QString>

#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup_contract.hpp"

namespace potential {

namespace {

// The one QApplication of the process. Its command line is fixed: the
// program's own is ignored, so Qt never reads it. The platform is pinned to
// X11 (natively or through XWayland), the display that was checked before
// the toolkit started. It is never destroyed: it must outlive every window,
// and tearing Qt down during static destruction is not safe.
QApplication& application() {
  static int argc = 3;
  static char name[] = "potential";
  static char platform_option[] = "-platform";
  static char platform[] = "xcb";
  static char* argv[] = {name, platform_option, platform, nullptr};
  static QApplication* const app = new QApplication(argc, argv);
  return *app;
}

}  // namespace

void start_window_toolkit() {
  application();
}

int show_in_window(const char* title, std::span<const double> x, std::span<const double> y) {
  application();
  GraphWindow window(QString::fromUtf8(title), x, y);
  window.exec();
  return graph_popup_shown;
}

}  // namespace potential
