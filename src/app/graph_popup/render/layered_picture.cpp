// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/layered_picture.hpp"

#include <algorithm>
#include <cstring>

namespace potential {

namespace {

// Keeps two pictures of equal size, the graph alone and the graph with the overlay on it, and
// redraws as little as a change allows. A new graph or size redraws both in full. Otherwise the
// areas remembered from the last overlay and those of the new one are copied back from the graph,
// and the overlay is drawn again within their union.
PixelArea united(const PixelArea& a, const PixelArea& b) {
  // An empty area must stay out of the min and max: {0, 0, 0, 0} would stretch {100, 50, 120, 70}
  // to the top left corner.
  if (a.empty()) {
    return b;
  }
  if (b.empty()) {
    return a;
  }
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool sized_as(const std::optional<Picture>& picture, const PlotScene& scene) {
  return picture && picture->width() == scene.width && picture->height() == scene.height;
}

}  // namespace

PictureView LayeredPicture::shown() const {
  return shown_ ? shown_->view() : PictureView{nullptr, 0, 0, 0};
}

PictureView LayeredPicture::graph() const {
  return graph_ ? graph_->view() : PictureView{nullptr, 0, 0, 0};
}

// Both pictures must exist at the same size, with the area inside them.
void LayeredPicture::restore(const PixelArea& area) {
  const PictureView from = graph_->view();
  const PictureView to = shown_->view();
  const auto bytes = static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t);
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(to.row(y) + area.left, from.row(y) + area.left, bytes);
  }
}

std::optional<PixelArea> LayeredPicture::show(const PlotScene& scene, bool graph_changed) {
  const PixelArea whole{0, 0, scene.width, scene.height};
  if (!sized_as(graph_, scene) || !sized_as(shown_, scene)) {
    // The old pictures are let go first, so that their memory is free before the new ones are
    // asked for.
    graph_.reset();
    shown_.reset();
    graph_ = Picture::make(scene.width, scene.height);
    shown_ = Picture::make(scene.width, scene.height);
    if (!graph_ || !shown_) {
      // One picture without the other is of no use; with both gone, the next call tries again.
      graph_.reset();
      shown_.reset();
      return std::nullopt;
    }
    graph_changed = true;
  }
  std::vector<PixelArea> areas;
  for (const ScenePrimitive& primitive : scene.overlay) {
    const PixelArea area = covered_area(primitive_bounds(primitive), scene.width, scene.height);
    if (!area.empty()) {
      areas.push_back(area);
    }
  }
  if (graph_changed) {
    renderer_.drawGraph(scene, graph_->view());
    restore(whole);
    renderer_.draw(scene.overlay, shown_->view());
    overlay_areas_ = std::move(areas);
    return whole;
  }
  // The overlay alone: the graph's pixels back where it was, then it drawn
  // again within where it is now and where it was.
  PixelArea changed{0, 0, 0, 0};
  // Where the overlay was counts as changed too, so a ring moved from {10, 10, 20, 20} to {40, 10,
  // 50, 20} gives {10, 10, 50, 20}.
  for (const PixelArea& area : overlay_areas_) {
    restore(area);
    changed = united(changed, area);
  }
  for (const PixelArea& area : areas) {
    restore(area);
    changed = united(changed, area);
  }
  if (!changed.empty()) {
    renderer_.draw(scene.overlay, shown_->view(), changed);
  }
  overlay_areas_ = std::move(areas);
  return changed;
}

}  // namespace potential
