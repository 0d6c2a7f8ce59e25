// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/image_export.hpp"

#include <qcustomplot.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cstdlib>

namespace potential {

namespace {

// JPEG's quality, 0 to 100: high, because text and thin lines are where
// JPEG's ringing shows first, and a graph is mostly both.
constexpr int jpeg_quality = 92;

// Larger images are not attempted: the toolkit's raster painter works in
// 16-bit coordinates.
constexpr int max_image_side = 32767;

struct FormatEntry {
  SaveFormat format;
  const char* filter;
  const char* suffix;        // the one added to a name without an extension
  const char* other_suffix;  // another it is known by, if any
};

const FormatEntry formats[] = {
    {SaveFormat::png, "PNG image (*.png)", "png", nullptr},
    {SaveFormat::jpeg, "JPEG image (*.jpg *.jpeg)", "jpg", "jpeg"},
    {SaveFormat::pdf, "PDF document (*.pdf)", "pdf", nullptr},
    {SaveFormat::svg, "SVG drawing (*.svg)", "svg", nullptr},
    {SaveFormat::csv, "The points, comma-separated (*.csv)", "csv", nullptr},
    {SaveFormat::tsv, "The points, tab-separated (*.tsv *.txt)", "tsv", "txt"},
};

std::optional<QByteArray> raster_file(QCustomPlot& plot, SaveFormat format, double scale,
                                      QString& error) {
  const QImage image = plot_image(plot, scale);
  if (image.isNull()) {
    error = image_memory_text(plot_image_size(plot, scale));
    return std::nullopt;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == SaveFormat::png ? "png" : "jpeg");
  if (format == SaveFormat::jpeg) {
    writer.setQuality(jpeg_quality);
  }
  if (!writer.write(image)) {
    error = writer.errorString();
    return std::nullopt;
  }
  return bytes;
}

// Draws the plot through a vector painter whose device has the plot's own
// resolution, in the plot's pixels as units: fonts, sized in points, then
// stand against the lines as they do on the screen.
bool draw_vectors(QCustomPlot& plot, QPaintDevice& device, QString& error) {
  QCPPainter painter;
  if (!painter.begin(&device)) {
    error = QStringLiteral("the drawing could not be started");
    return false;
  }
  painter.setMode(QCPPainter::pmVectorized);
  painter.setWindow(QRect(QPoint(0, 0), plot.size()));
  plot.toPainter(&painter, plot.width(), plot.height());
  return painter.end();
}

std::optional<QByteArray> pdf_file(QCustomPlot& plot, const QString& title, QString& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    const int dpi = plot.logicalDpiX();
    writer.setResolution(dpi);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("potential"));
    // The page is as large as the plot on the screen: its pixels at the
    // screen's resolution, in points of 1/72 inch.
    const QSizeF page = QSizeF(plot.size()) * 72.0 / dpi;
    writer.setPageLayout(
        QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    if (!draw_vectors(plot, writer, error)) {
      return std::nullopt;
    }
  }
  return bytes;
}

std::optional<QByteArray> svg_file(QCustomPlot& plot, const QString& title, QString& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setResolution(plot.logicalDpiX());
  generator.setSize(plot.size());
  generator.setViewBox(QRect(QPoint(0, 0), plot.size()));
  generator.setTitle(title);
  if (!draw_vectors(plot, generator, error)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<SaveFormat> format_for_suffix(const QString& suffix) {
  const QString lower = suffix.toLower();
  for (const FormatEntry& entry : formats) {
    if (lower == QLatin1String(entry.suffix) ||
        (entry.other_suffix != nullptr && lower == QLatin1String(entry.other_suffix))) {
      return entry.format;
    }
  }
  return std::nullopt;
}

QString unknown_format_text(const QString& suffix) {
  QStringList known;
  for (const FormatEntry& entry : formats) {
    known << QStringLiteral(".%1").arg(QLatin1String(entry.suffix));
  }
  const QString last = known.takeLast();
  const QString named = suffix.isEmpty() ? QStringLiteral("a name without an extension")
                                         : QStringLiteral(".%1").arg(suffix);
  return QStringLiteral("%1 is not a format this window writes; end the name in %2 or %3")
      .arg(named, known.join(QStringLiteral(", ")), last);
}

QStringList save_filters() {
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

std::optional<QByteArray> plot_image_file(QCustomPlot& plot, SaveFormat format, double raster_scale,
                                          const QString& title, QString& error) {
  switch (format) {
    case SaveFormat::png:
    case SaveFormat::jpeg:
      return raster_file(plot, format, raster_scale, error);
    case SaveFormat::pdf:
      return pdf_file(plot, title, error);
    case SaveFormat::svg:
      return svg_file(plot, title, error);
    case SaveFormat::csv:
    case SaveFormat::tsv:
      break;
  }
  error = QStringLiteral("the points are text, not an image");
  return std::nullopt;
}

QSize plot_image_size(const QCustomPlot& plot, double scale) {
  return {qRound(plot.width() * scale), qRound(plot.height() * scale)};
}

QString image_memory_text(QSize size) {
  const double megabytes = 4.0 * size.width() * size.height() / 1e6;
  return QStringLiteral("its %1 × %2 pixels need %3 MB of memory, which the system did not give")
      .arg(size.width())
      .arg(size.height())
      .arg(megabytes, 0, 'f', 1);
}

QImage plot_image(QCustomPlot& plot, double scale) {
  const QSize size = plot_image_size(plot, scale);
  if (size.width() <= 0 || size.height() <= 0 || size.width() > max_image_side ||
      size.height() > max_image_side) {
    return QImage();
  }
  // The pixels are asked for here rather than by QImage, so that memory the
  // system refuses gives a null image, without the toolkit's warning.
  const qsizetype row_bytes = static_cast<qsizetype>(size.width()) * 4;
  void* pixels = std::malloc(static_cast<std::size_t>(row_bytes) * size.height());
  if (pixels == nullptr) {
    return QImage();
  }
  QImage image(
      static_cast<uchar*>(pixels), size.width(), size.height(), row_bytes, QImage::Format_RGB32,
      [](void* owned) { std::free(owned); }, pixels);
  image.fill(Qt::white);
  QCPPainter painter(&image);
  // As QCustomPlot draws its own pixmaps: enlarged, cosmetic pens widen too.
  if (!qFuzzyCompare(scale, 1.0)) {
    if (scale > 1.0) {
      painter.setMode(QCPPainter::pmNonCosmetic);
    }
    painter.scale(scale, scale);
  }
  plot.toPainter(&painter, plot.width(), plot.height());
  painter.end();
  return image;
}

}  // namespace potential
