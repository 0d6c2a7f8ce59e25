// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A graph window on Qt's offscreen platform, shown but outside its modal
// loop, and the gestures a person makes in it, as Qt's events reach its
// plot. The platform's screens are the tests' own (offscreen_screens.json):
// a-plain of 96 dots an inch (where windows open), b-dense of twice the
// density, and two too small for the window: c-small, smaller than its
// controls need, and d-middling, smaller than the window but not its
// controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/graph_popup/plotting/plot_view.hpp"
#include "app/graph_popup/scene/colour.hpp"
#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/plot_canvas.hpp"

namespace potential::test_support {

// Not sorted by x, and with a point that doubles back: array order and x
// order differ. The last value is zero, like the second profile's.
inline const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1, 0.4};
inline const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0, 0.0};
// The points as the clipboard and a .tsv have them.
inline constexpr std::string_view unsorted_points =
    "0.3\t1\n0.1\t4\n0.2\t2\n-0.5\t0.5\n0.1\t3\n0.4\t0\n";

inline bool same_view(const PlotView& a, const PlotView& b) {
  const auto close = [](double p, double q) { return std::fabs(p - q) <= 1e-9 * std::fabs(q); };
  return close(a.x.lower, b.x.lower) && close(a.x.upper, b.x.upper) &&
         close(a.y.lower, b.y.lower) && close(a.y.upper, b.y.upper) && a.x.scale == b.x.scale &&
         a.y.scale == b.y.scale;
}

inline QScreen* screen_named(const char* name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QLatin1String(name)) {
      return screen;
    }
  }
  ADD_FAILURE() << "no screen " << name << " (offscreen_screens.json)";
  return QGuiApplication::primaryScreen();
}

// How many pixels of an image have the colour within `reach` of a point.
inline int pixels_near(const QImage& image, QPointF at, int reach, Rgba colour) {
  const QRgb wanted = qRgb(colour.r, colour.g, colour.b);
  int count = 0;
  for (int y = int(at.y()) - reach; y <= int(at.y()) + reach; ++y) {
    for (int x = int(at.x()) - reach; x <= int(at.x()) + reach; ++x) {
      count += image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    }
  }
  return count;
}

// The same pixels, whatever the formats (the alpha of opaque pixels aside).
inline bool same_pixels(const QImage& a, const QImage& b) {
  return a.size() == b.size() &&
         a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(const GraphData& graph = {"V tegen x", unsorted_x, unsorted_y})
      : window(graph, run) {}

  void SetUp() override { showWindow(); }

  void showWindow() {
    window.show();
    activate();
  }
  // The window takes the keys again (a person clicks on it).
  void activate() {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
  }

  // The window shown and active again, its help closed, whatever the last
  // step did.
  void backToWindow() {
    if (window.help() != nullptr) {
      window.help()->close();
      settle();
    }
    if (!window.isVisible() || QApplication::activeWindow() != &window) {
      showWindow();
    }
  }

  // Lets queued work run: paints, deferred deletes, the layout's resizes.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  const PlotTools& tools() const { return window.tools(); }
  PlotView view() const { return tools().view(); }
  PlotCanvas& canvas() const { return *window.canvas(); }
  double ratio() const { return tools().viewport().ratio; }

  // A sample's place on the plot, in the canvas's logical pixels.
  QPointF pixelOf(int sample) const {
    const auto i = static_cast<std::size_t>(sample);
    const PixelPoint device =
        tools().frame().pixelOf(tools().samples().x()[i], tools().samples().y()[i]);
    return {device.x / ratio(), device.y / ratio()};
  }
  // The axes' area, and a point near its middle, in logical pixels.
  QRectF axes() const {
    const PixelRect& device = tools().frame().axes;
    const double r = ratio();
    return QRectF(QPointF(device.left / r, device.top / r),
                  QPointF(device.right / r, device.bottom / r));
  }
  QPointF centre() const { return axes().center().toPoint(); }
  // The data's coordinates at a logical pixel.
  double xAt(QPointF at) const { return tools().frame().xAt(at.x() * ratio()); }
  double yAt(QPointF at) const { return tools().frame().yAt(at.y() * ratio()); }

  void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, canvas().mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&canvas(), &event);
  }
  void hover(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
  void leave() {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&canvas(), &event);
  }
  void drag(QPointF from, QPointF to, Qt::MouseButton button,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, modifiers);
    mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
    mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    settle();
  }
  // As Qt delivers a double-click: press, release, double-click, release.
  void doubleClick(QPointF at) {
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    settle();
  }
  // A turn of the wheel in eighths of a degree (120 is a notch).
  void wheel(QPointF at, int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool sideways = false) {
    const QPoint angle = sideways ? QPoint(eighths, 0) : QPoint(0, eighths);
    QWheelEvent event(at, canvas().mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas(), &event);
    settle();
  }

  // A key typed where the focus is, as the keyboard sends it: its shortcut
  // first, then the focused widget.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : &window, key, modifiers);
    settle();
  }

  QPushButton* button(const QString& text) const {
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
      if (candidate->text() == text) {
        return candidate;
      }
    }
    return nullptr;
  }
  QToolButton* toolButton(const QString& text) const {
    for (QToolButton* candidate : window.findChildren<QToolButton*>()) {
      if (candidate->text() == text) {
        return candidate;
      }
    }
    return nullptr;
  }

  RunState run;
  GraphWindow window;
};

}  // namespace potential::test_support
