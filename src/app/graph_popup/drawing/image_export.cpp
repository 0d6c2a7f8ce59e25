// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/image_export.hpp"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace potential {

namespace {

// JPEG's quality, 0 to 100: high, because text and thin lines are where
// JPEG's ringing shows first, and a graph is mostly both.
constexpr int jpeg_quality = 92;

struct FormatEntry {
  ImageFormat format;
  const char* filter;
  const char* suffix;  // the one added to a name without an extension
};

const FormatEntry formats[] = {
    {ImageFormat::png, "PNG image (*.png)", "png"},
    {ImageFormat::jpeg, "JPEG image (*.jpg *.jpeg)", "jpg"},
    {ImageFormat::pdf, "PDF document (*.pdf)", "pdf"},
    {ImageFormat::svg, "SVG drawing (*.svg)", "svg"},
};

bool write_raster(QCustomPlot& plot, QIODevice& file, ImageFormat format, double scale,
                  QString& error) {
  QImageWriter writer(&file, format == ImageFormat::png ? "png" : "jpeg");
  if (format == ImageFormat::jpeg) {
    writer.setQuality(jpeg_quality);
  }
  if (!writer.write(plot_image(plot, scale))) {
    error = writer.errorString();
    return false;
  }
  return true;
}

// Draws the plot through a vector painter, in the plot's own pixels as
// units.
bool draw_vectors(QCustomPlot& plot, QPaintDevice& device, QString& error) {
  QCPPainter painter;
  if (!painter.begin(&device)) {
    error = QStringLiteral("the drawing could not be started");
    return false;
  }
  painter.setMode(QCPPainter::pmVectorized);
  painter.setWindow(QRect(QPoint(0, 0), plot.size()));
  plot.toPainter(&painter, plot.width(), plot.height());
  painter.end();
  return true;
}

bool write_pdf(QCustomPlot& plot, QIODevice& file, const QString& title, QString& error) {
  QPdfWriter writer(&file);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("potential"));
  writer.setPageLayout(QPageLayout(
      QPageSize(QSizeF(plot.size()), QPageSize::Point, QString(), QPageSize::ExactMatch),
      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  return draw_vectors(plot, writer, error);
}

bool write_svg(QCustomPlot& plot, QIODevice& file, const QString& title, QString& error) {
  QSvgGenerator generator;
  generator.setOutputDevice(&file);
  generator.setSize(plot.size());
  generator.setViewBox(QRect(QPoint(0, 0), plot.size()));
  generator.setTitle(title);
  return draw_vectors(plot, generator, error);
}

}  // namespace

std::optional<ImageFormat> format_for_suffix(const QString& suffix) {
  const QString lower = suffix.toLower();
  if (lower == QLatin1String("png")) {
    return ImageFormat::png;
  }
  if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg")) {
    return ImageFormat::jpeg;
  }
  if (lower == QLatin1String("pdf")) {
    return ImageFormat::pdf;
  }
  if (lower == QLatin1String("svg")) {
    return ImageFormat::svg;
  }
  return std::nullopt;
}

QStringList image_filters() {
  QStringList filters;
  for (const FormatEntry& entry : formats) {
    filters << QString::fromLatin1(entry.filter);
  }
  return filters;
}

QString suffix_for_filter(const QString& filter) {
  for (const FormatEntry& entry : formats) {
    if (filter == QLatin1String(entry.filter)) {
      return QString::fromLatin1(entry.suffix);
    }
  }
  return QStringLiteral("png");
}

QString default_image_name(const QString& title, int graph_number) {
  QString name = title;
  for (QChar& c : name) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) {
      c = u'_';
    }
  }
  return QStringLiteral("%1 (graph %2).png").arg(name).arg(graph_number);
}

QImage plot_image(QCustomPlot& plot, double scale) {
  return plot.toPixmap(0, 0, scale).toImage();
}

SaveResult save_plot_image(QCustomPlot& plot, const QString& path, double raster_scale,
                           const QString& title) {
  const QString suffix = QFileInfo(path).suffix();
  const std::optional<ImageFormat> format = format_for_suffix(suffix);
  if (!format) {
    const QString named = suffix.isEmpty() ? QStringLiteral("a name without an extension")
                                           : QStringLiteral(".%1").arg(suffix);
    return {false, QStringLiteral("%1 is not a format this window writes; "
                                  "end the name in .png, .jpg, .pdf or .svg")
                       .arg(named)};
  }
  // Written to a temporary file beside the target, which replaces it only
  // once it is complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return {false, file.errorString()};
  }
  QString error;
  bool drawn = false;
  switch (*format) {
    case ImageFormat::png:
    case ImageFormat::jpeg:
      drawn = write_raster(plot, file, *format, raster_scale, error);
      break;
    case ImageFormat::pdf:
      drawn = write_pdf(plot, file, title, error);
      break;
    case ImageFormat::svg:
      drawn = write_svg(plot, file, title, error);
      break;
  }
  if (!drawn) {
    file.cancelWriting();
    return {false, error};
  }
  if (!file.commit()) {
    return {false, file.errorString()};
  }
  return {true, QString()};
}

}  // namespace potential
