// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

// A saved file is written once and kept: zlib's default level, which
// takes about twice as long as its fastest and makes files a fifth
// smaller, is worth it.
inline constexpr int png_level = 6;

// A picture as a PNG file's bytes (8-bit RGB, compressed by zlib at
// `level`, 1 to 9); empty when zlib cannot be had.
std::string png_file(const Picture& picture);
std::string png_file(PictureView picture, int level);

// JPEG's quality, 0 to 100: high, because text and thin lines are where
// JPEG's ringing shows first, and a graph is mostly both.
inline constexpr int jpeg_quality = 92;

// A picture as a baseline JPEG file's bytes (stb_image_write's encoder);
// empty when it cannot be encoded.
std::string jpeg_file(const Picture& picture, int quality = jpeg_quality);

// The scene's graph layer as an SVG drawing of the scene's size in pixels:
// lines and shapes as paths, text as text in DejaVu Sans anchored where
// the scene anchors it, so that a viewer with another font keeps each label
// in its place. `title` is the document's.
std::string svg_file(const PlotScene& scene, std::string_view title);

// The scene's graph layer as a one-page PDF whose page is the scene's size
// at 96 pixels an inch, the carried faces embedded (TrueType, with their
// widths and a map to Unicode, so that text can be searched and copied).
// `title` is the document's.
std::string pdf_file(const PlotScene& scene, std::string_view title);

}  // namespace potential
