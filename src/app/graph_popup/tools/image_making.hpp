// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"
#include "app/graph_popup/tools/save_formats.hpp"

namespace potential {

// How the graph's scenes become pictures and image files: render/'s
// drawing and writers in the program; a test may stand in for them to see
// what is asked for, or to have them fail.
struct ImageMaking {
  // The scene's graph layer as pixels; nothing where the memory cannot be
  // had.
  std::function<std::optional<Picture>(const PlotScene&)> picture;
  // The scene's graph layer in an image format's bytes; nothing, with the
  // reason in `error`, where they cannot be made.
  std::function<std::optional<std::string>(const PlotScene& scene, FileFormat format,
                                           std::string_view title, std::string& error)>
      file;
};

// render/'s: pixels by draw_scene, PNG by png_file, JPEG by jpeg_file, SVG
// by svg_file and PDF by pdf_file.
const ImageMaking& rendered_images();

}  // namespace potential
