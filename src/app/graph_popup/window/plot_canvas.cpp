// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/plot_canvas.hpp"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QWheelEvent>
#include <cmath>

#include "app/graph_popup/window/qt_input.hpp"

namespace potential {

// Keeps a rendered picture of the latest scene and copies it to the widget on each paint, while
// Qt's pointer events and size changes go out through two callbacks. A scene given to show() while
// the widget is hidden waits in pending_ until showEvent() hands it to draw(); a visible widget
// draws at once and asks for a repaint of what changed. Both callbacks are called without a check,
// so neither may be an empty function.
PlotCanvas::PlotCanvas(PointerHandler pointer, ResizeHandler resized, QWidget* parent)
    : QWidget(parent), pointer_(std::move(pointer)), resized_(std::move(resized)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Every pixel is the renderer's: nothing of the widget's background shows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

Viewport PlotCanvas::viewport() const {
  return {double(width()), double(height()), devicePixelRatioF()};
}

QSize PlotCanvas::sizeHint() const {
  return {640, 400};
}

QSize PlotCanvas::minimumSizeHint() const {
  return {120, 80};
}

void PlotCanvas::show(const PlotScene& scene, bool graph_changed) {
  if (!isVisible()) {
    // A newer scene replaces the one waiting, but a graph change it announced must not be lost:
    // show(a, true) then show(b, false) while hidden keeps b with the flag true.
    const bool changed_before = pending_ && pending_->graph_changed;
    pending_ = PendingScene{scene, graph_changed || changed_before};
    return;
  }
  draw(scene, graph_changed);
}

void PlotCanvas::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (pending_) {
    const PendingScene pending = std::move(*pending_);
    // Emptied before drawing, so a later show event does not draw this scene again.
    pending_.reset();
    draw(pending.scene, pending.graph_changed);
  }
}

void PlotCanvas::draw(const PlotScene& scene, bool graph_changed) {
  const std::optional<PixelArea> changed = picture_.show(scene, graph_changed);
  // The paint code converts between logical and device pixels with this ratio, so it has to change
  // together with the picture.
  ratio_ = scene.scale;
  // Without a reported area, or with a new graph, the whole widget is repainted.
  if (!changed || graph_changed) {
    update();
    return;
  }
  if (changed->empty()) {
    return;
  }
  // The device pixels that changed, as the logical ones that hold them.
  const int left = static_cast<int>(std::floor(changed->left / ratio_));
  const int top = static_cast<int>(std::floor(changed->top / ratio_));
  // Rounded outwards so that no changed pixel is missed: at a ratio of 1.5, device columns 10 to
  // 20 give a left of 6 and a right of 14.
  const int right = static_cast<int>(std::ceil(changed->right / ratio_));
  const int bottom = static_cast<int>(std::ceil(changed->bottom / ratio_));
  update(QRect(left, top, right - left, bottom - top));
}

QImage PlotCanvas::shownImage() const {
  const PictureView shown = picture_.shown();
  if (shown.pixels == nullptr) {
    return QImage();
  }
  // Wraps the picture's own pixels without copying them, so the image must not outlive them or
  // their next redraw. The stride counts pixels of four bytes, and QImage wants bytes.
  QImage image(reinterpret_cast<const uchar*>(shown.pixels), shown.width, shown.height,
               static_cast<qsizetype>(shown.stride) * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio_);
  return image;
}

QImage PlotCanvas::picture() const {
  // The deep copy lets the caller keep the image while the canvas goes on drawing.
  return shownImage().copy();
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage image = shownImage();
  if (image.isNull()) {
    // Qt does not clear an opaque widget, so the area has to be filled here.
    painter.fillRect(event->rect(), Qt::white);
    return;
  }
  // One device pixel of the picture on each of the screen's: the part that
  // needs painting, from the same part of the picture.
  const QRect target = event->rect();
  // In the image's device pixels: at a ratio of 2, a target at x = 10 and 50 wide reads from x =
  // 20, 100 wide.
  const QRectF source(target.x() * ratio_, target.y() * ratio_, target.width() * ratio_,
                      target.height() * ratio_);
  painter.drawImage(QRectF(target), image, source);
}

void PlotCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  resized_(viewport());
}

// A window moved to a screen of another density is drawn again at its
// ratio, not scaled.
bool PlotCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ScreenChangeInternal) {
    resized_(viewport());
  }
  return QWidget::event(event);
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
  pointer_(pointer_event(PointerEvent::Kind::press, *event));
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
  pointer_(pointer_event(PointerEvent::Kind::release, *event));
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
  pointer_(pointer_event(PointerEvent::Kind::move, *event));
}

void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  pointer_(pointer_event(PointerEvent::Kind::double_click, *event));
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
  if (const std::optional<PointerEvent> wheel = wheel_event(*event)) {
    pointer_(*wheel);
    event->accept();
  } else {
    // An ignored wheel event goes on to the parent widget.
    event->ignore();
  }
}

void PlotCanvas::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  pointer_({.kind = PointerEvent::Kind::leave});
}

}  // namespace potential
