// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/toolkit.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/graph_popup/window/program_icon_sides.hpp"
#include "app/graph_popup/window/toolkit_messages.hpp"
#include "app/graph_popup/window/toolkit_settings.hpp"
#include "app/graph_popup/window/toolkit_x11.hpp"

namespace potential {

namespace {

// A display that answered the probe answers the toolkit within
// milliseconds too; one that stalls in between would keep the toolkit's
// connection waiting for ever.
constexpr int start_deadline_seconds = 3;

// A thread's stack is as large as the main thread's limit (ulimit -s): at
// tens of gigabytes no thread can start, and the toolkit needs some. Such
// a limit leaves the default at 8 MiB, glibc's own for no limit.
constexpr std::size_t largest_thread_stack = 64u << 20;
constexpr std::size_t sane_thread_stack = 8u << 20;

void fit_thread_stacks() {
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) != 0) {
    return;
  }
  std::size_t size = 0;
  if (pthread_attr_getstacksize(&defaults, &size) == 0 && size > largest_thread_stack &&
      pthread_attr_setstacksize(&defaults, sane_thread_stack) == 0) {
    pthread_setattr_default_np(&defaults);
  }
  pthread_attr_destroy(&defaults);
}

// The watchdog's line, made before it is armed: a signal handler may only
// write it.
char watchdog_line[512];

extern "C" void on_start_deadline(int) {
  const ssize_t written =
      ::write(real_error_descriptor(), watchdog_line, std::strlen(watchdog_line));
  static_cast<void>(written);
  ::_exit(1);
}

// Ends the run if the toolkit has not come up on the display in time; the
// display probe's own deadline does not cover the toolkit's connection.
class StartWatchdog {
 public:
  explicit StartWatchdog(const std::string& display) {
    std::snprintf(watchdog_line, sizeof watchdog_line,
                  "potential: the graph window could not start: %s answered, but the toolkit's "
                  "own connection did not come up within %d seconds\n",
                  display.empty() ? "the display" : display.c_str(), start_deadline_seconds);
    struct sigaction action {};
    action.sa_handler = on_start_deadline;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, &previous_);
    // A parent may have left the signal blocked.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm, &previous_mask_);
    itimerval timer{};
    timer.it_value.tv_sec = start_deadline_seconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
  }
  ~StartWatchdog() {
    const itimerval stopped{};
    setitimer(ITIMER_REAL, &stopped, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }
  StartWatchdog(const StartWatchdog&) = delete;
  StartWatchdog& operator=(const StartWatchdog&) = delete;

 private:
  struct sigaction previous_ {};
  sigset_t previous_mask_{};
};

// The icon the package installs, compiled in at the sizes a task bar or a
// window switcher asks for (drawn from its SVG when the program is built).
// Each file is named with its size, so that it is read only when a size is
// asked for: without one the icon would decode every file at start.
QIcon program_icon() {
  QIcon icon;
  for (const int side : program_icon_sides) {
    icon.addFile(QStringLiteral(":/potential/potential-%1.png").arg(side), QSize(side, side));
  }
  return icon;
}

const char* platform_name(ToolkitPlatform platform) {
  switch (platform) {
    case ToolkitPlatform::x11:
      return "xcb";  // X11 natively or through XWayland
    case ToolkitPlatform::wayland:
      return "wayland";
    case ToolkitPlatform::offscreen:
      break;
  }
  return "offscreen";
}

QApplication* start(ToolkitPlatform platform, const ToolkitDisplay& display) {
  static int argc = 3;
  static char name[] = "potential";
  static char platform_option[] = "-platform";
  static char platform_value[16];
  static char* argv[] = {name, platform_option, platform_value, nullptr};
  std::snprintf(platform_value, sizeof platform_value, "%s", platform_name(platform));

  fit_thread_stacks();
  drop_unusable_toolkit_settings(stderr, display.xft_dpi);
  install_toolkit_message_filter();
  QApplication* application = nullptr;
  if (platform == ToolkitPlatform::offscreen) {
    application = new QApplication(argc, argv);
  } else {
    // The toolkit connects by WAYLAND_DISPLAY, as the probe did, not
    // through a socket a parent may have handed down.
    ::unsetenv("WAYLAND_SOCKET");
    const RawErrorCapture capture;
    const StartWatchdog watchdog(display.described);
    application = new QApplication(argc, argv);
  }
  toolkit_has_started(display.described);
  QApplication::setApplicationName(QStringLiteral("potential"));
  // The desktop entry's name: Wayland's app_id, by which a task bar finds
  // the program's name and icon there.
  QGuiApplication::setDesktopFileName(QStringLiteral("potential"));
  if (platform != ToolkitPlatform::offscreen) {
    // Made once the first window is up: reading the PNG has the toolkit
    // look through its image plugins first, 2 ms that the window's first
    // appearance need not wait for.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(program_icon()); });
  }
  if (platform == ToolkitPlatform::x11) {
    route_x_library_errors();
  }
  return application;
}

}  // namespace

QApplication& toolkit(ToolkitPlatform platform, const ToolkitDisplay& display) {
  static QApplication* const application = start(platform, display);
  return *application;
}

}  // namespace potential
