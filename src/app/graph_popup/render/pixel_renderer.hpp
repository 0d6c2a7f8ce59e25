// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

// A rectangle of whole device pixels: columns [left, right), rows
// [top, bottom).
struct PixelArea {
  int left;
  int top;
  int right;
  int bottom;

  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelArea&) const = default;
};

// The whole pixels a rectangle touches, within a picture of that size.
PixelArea covered_area(const PixelRect& rect, int width, int height);

// Draws scenes into pixels: smoothed shapes through an anti-aliased
// scanline rasteriser, text from the carried faces' outlines with their
// heights fitted to whole pixels, fine curves through a line mask. The same
// scene gives the same pixels on every machine.
//
// A renderer keeps what a window draws again and again: the last fine
// curve's pixels, for a replot of the same view (a hover, a mark, the grid
// switched).
class PixelRenderer {
 public:
  PixelRenderer();
  ~PixelRenderer();
  PixelRenderer(const PixelRenderer&) = delete;
  PixelRenderer& operator=(const PixelRenderer&) = delete;

  // The scene's background, then its graph layer: the picture every
  // surface shows, and images and files carry. The target is the scene's
  // size.
  void drawGraph(const PlotScene& scene, PictureView target);

  // Primitives over what the target holds, touching only `area` (the
  // whole target where not given): the overlay over a copy of the graph's
  // picture.
  void draw(std::span<const ScenePrimitive> primitives, PictureView target,
            std::optional<PixelArea> area = std::nullopt);

 private:
  struct Caches;
  std::unique_ptr<Caches> caches_;
};

// The graph layer drawn into a new picture of the scene's size (and the
// overlay over it when asked); nothing where the memory cannot be had.
std::optional<Picture> draw_scene(const PlotScene& scene, bool with_overlay = false);

}  // namespace potential
