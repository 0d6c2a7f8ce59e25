// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/plot_pixels.hpp"

#include <qcustomplot.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstring>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/drawing/toolkit.hpp"

namespace potential {

std::optional<PlotPixels> draw_plot_pixels(const GraphData& graph, int width, int height) {
  width = std::clamp(width, 1, max_plot_pixels_wide);
  height = std::clamp(height, 1, max_plot_pixels_high);
  toolkit(ToolkitPlatform::offscreen);

  // Never shown: QCustomPlot lays itself out and draws into the pixmap.
  QCustomPlot plot;
  plot.resize(width, height);
  ProfilePlot profile(plot, graph);
  profile.show(profile.fittedView());
  const QImage image =
      plot.toPixmap(width, height, 1.0).toImage().convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) {
    return std::nullopt;
  }
  PlotPixels pixels{image.width(), image.height(), {}};
  const auto row_bytes = static_cast<std::size_t>(image.width()) * 3;
  pixels.rgb.resize(row_bytes * static_cast<std::size_t>(image.height()));
  for (int row = 0; row < image.height(); ++row) {
    // QImage pads its rows to four bytes; the pixels are packed.
    std::memcpy(pixels.rgb.data() + row_bytes * static_cast<std::size_t>(row),
                image.constScanLine(row), row_bytes);
  }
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
