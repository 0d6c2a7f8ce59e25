// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCustomPlot;
class QImage;

namespace potential {

// The formats a graph is saved in, chosen by the file name's extension.
enum class ImageFormat { png, jpeg, pdf, svg };

// The format an extension names (png; jpg or jpeg; pdf; svg; in any case),
// or nothing for any other.
std::optional<ImageFormat> format_for_suffix(const QString& suffix);

// The save dialog's filters, one per format, and the extension each adds
// to a name that has none.
QStringList image_filters();
QString suffix_for_filter(const QString& filter);

// "<title> (graph N).png", with characters that cannot stand in a file
// name replaced: each window of a run offers a name of its own.
QString default_image_name(const QString& title, int graph_number);

struct SaveResult {
  bool saved;
  QString error;  // why not, when not saved
};

// Writes the plot to `path` in the format its extension names: PNG and
// JPEG at `raster_scale` times the plot's size in pixels, PDF and SVG as
// vectors at its size. An extension that names no format is refused, and
// nothing is written. The file is written whole or not at all (a failed
// save leaves whatever was there before).
SaveResult save_plot_image(QCustomPlot& plot, const QString& path, double raster_scale,
                           const QString& title);

// The plot as an image, at `scale` times its size in pixels.
QImage plot_image(QCustomPlot& plot, double scale);

}  // namespace potential
