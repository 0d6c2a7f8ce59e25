// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/graph_popup/tools/image_making.hpp"

namespace potential {

namespace {

// Supplies the image making with drawing and file writing, as the two functions that
// rendered_images hands out in one table. A scene is drawn into pixels for a picture, PNG or JPEG,
// while SVG and PDF are written from the scene itself.
std::optional<Picture> picture_of(const PlotScene& scene) {
  return draw_scene(scene);
}

std::optional<std::string> raster_file(const PlotScene& scene, FileFormat format,
                                       std::string& error) {
  const std::optional<Picture> picture = draw_scene(scene);
  if (!picture) {
    error = image_memory_text(scene.width, scene.height);
    return std::nullopt;
  }
  std::string bytes = format == FileFormat::png ? png_file(*picture) : jpeg_file(*picture);
  // An empty string from the encoder means it failed, so it becomes an error text and no file.
  if (bytes.empty()) {
    error = format == FileFormat::png
                ? "zlib, which PNG files are compressed with, could not be loaded"
                : "the JPEG encoder could not write it";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> file_of(const PlotScene& scene, FileFormat format,
                                   std::string_view title, std::string& error) {
  switch (format) {
    case FileFormat::png:
    case FileFormat::jpeg:
      return raster_file(scene, format, error);
    case FileFormat::svg:
      return svg_file(scene, title);
    case FileFormat::pdf:
      return pdf_file(scene, title);
    case FileFormat::csv:
    case FileFormat::tsv:
      break;
  }
  // Reached by the two point formats, which break out of the switch.
  error = "the points are text, not an image";
  return std::nullopt;
}

}  // namespace

const ImageMaking& rendered_images() {
  // Made once, at the first call, and kept until the program ends, so callers may hold the
  // reference.
  static const ImageMaking images{picture_of, file_of};
  return images;
}

}  // namespace potential
