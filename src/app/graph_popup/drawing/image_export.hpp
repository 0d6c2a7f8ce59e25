// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QCustomPlot;
class QImage;

namespace potential {

// The formats a graph is saved in, chosen by the file name's extension:
// images of the plot, and its points as text.
enum class SaveFormat { png, jpeg, pdf, svg, csv, tsv };

inline bool is_points_format(SaveFormat format) {
  return format == SaveFormat::csv || format == SaveFormat::tsv;
}

// The format an extension names (png; jpg or jpeg; pdf; svg; csv; tsv or
// txt; in any case), or nothing for any other.
std::optional<SaveFormat> format_for_suffix(const QString& suffix);

// Why a name is refused: ".bmp is not a format this window writes; end the
// name in .png, .jpg, .pdf, .svg, .csv or .tsv".
QString unknown_format_text(const QString& suffix);

// The save dialog's filters, one per format, and the extension each adds
// to a name that has none.
QStringList save_filters();
QString suffix_for_filter(const QString& filter);

// "<title> (graph N).png", with characters that cannot stand in a file
// name replaced: each window of a run offers a name of its own.
QString default_image_name(const QString& title, int graph_number);

// The plot in an image format's bytes: PNG and JPEG at `raster_scale`
// times the plot's size in pixels, PDF and SVG as vectors, on a page of the
// size the plot has on the screen, so that text keeps its size against the
// lines. Nothing, with the reason in `error`, when it cannot be drawn.
std::optional<QByteArray> plot_image_file(QCustomPlot& plot, SaveFormat format, double raster_scale,
                                          const QString& title, QString& error);

// The plot as an image, at `scale` times its size in pixels; a null image
// when the memory for its pixels cannot be had.
QImage plot_image(QCustomPlot& plot, double scale);
QSize plot_image_size(const QCustomPlot& plot, double scale);

// "its 1408 × 826 pixels need 4.7 MB of memory, which the system did not
// give", for an image plot_image could not make.
QString image_memory_text(QSize size);

}  // namespace potential
