// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/plot_pixels.hpp"

#include <qcustomplot.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstring>
#include <new>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/drawing/toolkit.hpp"

namespace potential {

std::optional<PlotPixels> draw_plot_pixels(const GraphData& graph, int width, int height) {
  width = std::clamp(width, 1, max_plot_pixels_wide);
  height = std::clamp(height, 1, max_plot_pixels_high);
  toolkit(ToolkitPlatform::offscreen);

  // Never shown: QCustomPlot lays itself out and draws into the image.
  QCustomPlot plot;
  plot.resize(width, height);
  ProfilePlot profile(plot, graph);
  profile.show(profile.fittedView());

  // Drawn as QCustomPlot draws a pixmap (the background, then the plot
  // without caching), but into memory that then holds the pixels packed:
  // an image is some megabytes, each page of which costs the first time
  // it is touched, so the pixels are not copied into new ones.
  const auto pixel_count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  PlotPixels pixels{width, height, {}};
  try {
    pixels.rgb.resize(pixel_count * 4);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // as where the toolkit cannot have an image
  }
  {
    QImage image(pixels.rgb.data(), width, height, static_cast<qsizetype>(width) * 4,
                 QImage::Format_RGB32);
    QCPPainter painter(&image);
    if (!painter.isActive()) {
      return std::nullopt;
    }
    plot.toPainter(&painter, width, height);
  }
  // 0xffRRGGBB words, in the machine's byte order, to three bytes each,
  // from the front: each pixel's bytes go where the ones before it were.
  unsigned char* bytes = pixels.rgb.data();
  for (std::size_t i = 0; i < pixel_count; ++i) {
    QRgb pixel;
    std::memcpy(&pixel, bytes + 4 * i, sizeof pixel);
    bytes[3 * i] = static_cast<unsigned char>(qRed(pixel));
    bytes[3 * i + 1] = static_cast<unsigned char>(qGreen(pixel));
    bytes[3 * i + 2] = static_cast<unsigned char>(qBlue(pixel));
  }
  pixels.rgb.resize(pixel_count * 3);
  return pixels;
}

std::string png_of(const PlotPixels& image) {
  const QImage wrapped(image.rgb.data(), image.width, image.height, image.width * 3,
                       QImage::Format_RGB888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!wrapped.save(&buffer, "PNG")) {
    return std::string();
  }
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace potential
