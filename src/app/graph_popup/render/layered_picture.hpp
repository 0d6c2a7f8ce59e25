// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

// What a window shows of a scene, kept between its changes: the graph's
// picture, drawn only when the graph changes, and the picture shown, which
// is that with the overlay over it. A change of the overlay alone (a hover
// moves the readout's ring) puts back the graph's pixels where the overlay
// was and draws it where it is now, and nothing else.
class LayeredPicture {
 public:
  // Shows the scene, drawing its graph again where `graph_changed` (or the
  // size changed), and gives the area of the shown picture that changed;
  // nothing where the memory for the pictures cannot be had (the picture
  // shown is then empty).
  std::optional<PixelArea> show(const PlotScene& scene, bool graph_changed);

  // The picture shown; empty (null pixels) before the first show.
  PictureView shown() const;
  // The graph alone, as images and files carry it.
  PictureView graph() const;

 private:
  void restore(const PixelArea& area);

  PixelRenderer renderer_;
  std::optional<Picture> graph_;
  std::optional<Picture> shown_;
  std::vector<PixelArea> overlay_areas_;  // where the overlay drew last
};

}  // namespace potential
