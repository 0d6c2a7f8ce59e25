// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/screen_fit.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// The screen's free area. On X the window manager says where its panels
// are; on Wayland the toolkit learns nothing of them, and the compositor
// places the window where it fits whole, else partly off the screen: room
// for a panel is kept free there, at the top where most desktops put one.
QRect free_area(const QScreen& screen) {
  QRect room = screen.availableGeometry();
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
      room == screen.geometry()) {
    room.setTop(room.top() + std::min(window_look::unknown_panel_room, room.height() / 4));
  }
  return room;
}

}  // namespace

ScreenFit::ScreenFit(QWidget& window, QSize smallest) : window_(window), smallest_(smallest) {
  window.installEventFilter(this);
}

// Fits the window as it is shown, and again whenever its frame turns out
// to be another than the one it was fitted with: on X once the window
// manager has framed it, on Wayland once the toolkit has drawn its
// decorations; until the person takes the window over.
bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    if (event->type() == QEvent::Show) {
      pending_ = true;
      fit();
    } else if (event->type() == QEvent::Move && pending_ &&
               window_.frameGeometry() != window_.geometry()) {
      pending_ = false;  // placed and framed by the window manager
      fit();
    } else if (pending_ && window_.isVisible() &&
               window_.frameGeometry().size() - window_.size() != fitted_frame_) {
      fit();  // decorations the toolkit learnt of only now, which never move the window
    }
  }
  return QObject::eventFilter(watched, event);
}

void ScreenFit::fit() {
  const QScreen* on = window_.screen();
  if (on == nullptr) {
    return;
  }
  const QRect room = free_area(*on);
  const QRect framed = window_.frameGeometry();
  const QSize frame = framed.size() - window_.size();
  fitted_frame_ = frame;
  const QSize space = (room.size() - frame).expandedTo(QSize(1, 1));
  window_.setMinimumSize(smallest_.boundedTo(space));
  if (window_.width() > space.width() || window_.height() > space.height()) {
    window_.resize(window_.size().boundedTo(space));
  }
  if (framed != window_.geometry()) {
    const QRect now = window_.frameGeometry();
    const int x =
        std::clamp(now.x(), room.left(), std::max(room.left(), room.right() + 1 - now.width()));
    const int y =
        std::clamp(now.y(), room.top(), std::max(room.top(), room.bottom() + 1 - now.height()));
    if (x != now.x() || y != now.y()) {
      window_.move(x, y);
    }
  }
  const QSize needed = window_.layout() != nullptr ? window_.layout()->totalMinimumSize() : QSize();
  if (!said_too_small_ && (needed.width() > space.width() || needed.height() > space.height())) {
    said_too_small_ = true;
    std::fprintf(stderr,
                 "potential: the screen's free area of %dx%d is smaller than the graph window "
                 "needs (%dx%d): some of its controls are cut off; Esc closes it\n",
                 room.width(), room.height(), needed.width() + frame.width(),
                 needed.height() + frame.height());
    emit tooSmall();
  }
}

}  // namespace potential
