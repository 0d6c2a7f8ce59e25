// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/graph_export.hpp"

#include <qcustomplot.h>

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <span>

#include "app/graph_popup/drawing/image_export.hpp"
#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// Hides an item for as long as an image of the plot is drawn.
class LeftOut {
 public:
  explicit LeftOut(QCPAbstractItem& item) : item_(item), was_visible_(item.visible()) {
    item_.setVisible(false);
  }
  ~LeftOut() { item_.setVisible(was_visible_); }
  LeftOut(const LeftOut&) = delete;
  LeftOut& operator=(const LeftOut&) = delete;

 private:
  QCPAbstractItem& item_;
  bool was_visible_;
};

std::span<const double> all_of(const QVector<double>& values) {
  return {values.data(), static_cast<std::size_t>(values.size())};
}

}  // namespace

GraphExport::GraphExport(QWidget& window, ProfilePlot& profile, QCPAbstractItem& transient,
                         QString title, WindowRun& run)
    : window_(window),
      profile_(profile),
      transient_(transient),
      title_(std::move(title)),
      run_(run),
      graph_number_(++run.graphs_shown) {}

double GraphExport::imageScale() const {
  return window_look::saved_image_scale * window_.devicePixelRatioF();
}

QString GraphExport::pointsText() const {
  return QString::fromStdString(points_as_text(all_of(profile_.x()), all_of(profile_.y())));
}

ExportResult GraphExport::copyPoints() const {
  QGuiApplication::clipboard()->setText(pointsText());
  return {true, QObject::tr("Copied %1 points to the clipboard: one line per point, x and y "
                            "separated by a tab.")
                    .arg(profile_.x().size())};
}

ExportResult GraphExport::copyImage() const {
  const LeftOut marker(transient_);
  const QImage image = plot_image(profile_.plot(), imageScale());
  QGuiApplication::clipboard()->setImage(image);
  return {true, QObject::tr("Copied the graph to the clipboard as an image of %1 × %2 pixels.")
                    .arg(image.width())
                    .arg(image.height())};
}

ExportResult GraphExport::saveImage(const QString& path) const {
  const LeftOut marker(transient_);
  const SaveResult result = save_plot_image(profile_.plot(), path, imageScale(), title_);
  const QString shown = QDir::toNativeSeparators(path);
  if (!result.saved) {
    return {false, QObject::tr("Could not save %1: %2").arg(shown, result.error)};
  }
  run_.last_save_folder = QFileInfo(path).absolutePath();
  return {true, QObject::tr("Saved %1").arg(shown)};
}

QString GraphExport::defaultSavePath() const {
  const QString folder = run_.last_save_folder.isEmpty() ? QDir::homePath() : run_.last_save_folder;
  return QDir(folder).filePath(default_image_name(title_, graph_number_));
}

std::optional<ExportResult> GraphExport::askAndSaveImage() const {
  const QStringList filters = image_filters();
  QString chosen_filter = filters.first();
  QString path =
      QFileDialog::getSaveFileName(&window_, QObject::tr("Save graph"), defaultSavePath(),
                                   filters.join(QStringLiteral(";;")), &chosen_filter);
  if (path.isEmpty()) {
    return std::nullopt;
  }
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QLatin1Char('.') + suffix_for_filter(chosen_filter);
  }
  return saveImage(path);
}

}  // namespace potential
