// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/graph_popup/render/layered_picture.hpp"
#include "app/graph_popup/tools/input_events.hpp"

namespace potential {

// The plot's area in the Qt window: it shows the scene's pixels, drawn by
// the program's own renderer at the screen's device pixel ratio (never
// scaled up), and hands the pointer's events and its size to the tools. A
// change of the overlay alone repaints only where the overlay was and is.
// Until the canvas is first shown the latest scene is only kept: the layout
// resizes it on its way to the screen, and drawing each size it passes
// through would cost the start-up a picture no one sees.
class PlotCanvas : public QWidget {
 public:
  using PointerHandler = std::function<void(const PointerEvent&)>;
  using ResizeHandler = std::function<void(const Viewport&)>;

  PlotCanvas(PointerHandler pointer, ResizeHandler resized, QWidget* parent = nullptr);

  // The plot area's size and pixel ratio as the tools should lay it out.
  Viewport viewport() const;

  // Shows the scene: its graph drawn again when `graph_changed`, its
  // overlay over the kept picture of it.
  void show(const PlotScene& scene, bool graph_changed);

  // What the canvas shows, in device pixels (a copy); null before it is
  // first shown or where the memory for it could not be had.
  QImage picture() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct PendingScene {
    PlotScene scene;
    bool graph_changed;
  };

  void draw(const PlotScene& scene, bool graph_changed);
  QImage shownImage() const;

  PointerHandler pointer_;
  ResizeHandler resized_;
  LayeredPicture picture_;
  std::optional<PendingScene> pending_;  // the scene to draw once shown
  double ratio_ = 1;                     // the shown scene's
};

}  // namespace potential
