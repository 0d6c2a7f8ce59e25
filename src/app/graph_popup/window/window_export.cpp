// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_export.hpp"

#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include "app/graph_popup/window/destroyed_from_outside.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

QString text_of(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The toolkit's own dialog cuts long names, types and dates short in
// columns of fixed widths; each is widened to what it holds, once the
// folder is read (a scroll bar then shows what does not fit).
void widen_columns_to_contents(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>();
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (view == nullptr || model == nullptr) {
    return;  // the desktop's own dialog
  }
  view->header()->setStretchLastSection(false);
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view,
                   [view] { view->header()->resizeSections(QHeaderView::ResizeToContents); });
}

}  // namespace

ExportOutcome copy_points_to_clipboard(const GraphExporter& exporter) {
  PointsCopy copy = exporter.copyPoints();
  QGuiApplication::clipboard()->setText(QString::fromStdString(copy.text));
  return copy.outcome;
}

ExportOutcome copy_image_to_clipboard(const GraphExporter& exporter) {
  ImageCopy copy = exporter.copyImage();
  if (!copy.image) {
    return copy.outcome;
  }
  const PictureView pixels = copy.image->view();
  // The clipboard keeps its own copy; the picture's memory goes with it.
  const QImage image(reinterpret_cast<const uchar*>(pixels.pixels), pixels.width, pixels.height,
                     static_cast<qsizetype>(pixels.stride) * 4, QImage::Format_RGB32);
  QGuiApplication::clipboard()->setImage(image.copy());
  return copy.outcome;
}

std::optional<ExportOutcome> ask_and_save(QWidget& window, GraphExporter& exporter) {
  QStringList filters;
  for (const SaveFilter& filter : save_dialog_filters()) {
    filters << text_of(filter.text);
  }
  QFileDialog dialog(&window, QObject::tr("Save graph"),
                     QString::fromStdString(exporter.saveStart().path),
                     filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name as typed: a link is the writer's to judge, not resolved here.
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  // The dialog adds the chosen format's extension to a name without one,
  // and so asks before replacing the file of that name.
  const auto suffix_for = [](const QString& filter) {
    return text_of(suffix_for_filter(filter.toStdString()));
  };
  dialog.setDefaultSuffix(suffix_for(filters.first()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffix_for](const QString& filter) {
                     dialog.setDefaultSuffix(suffix_for(filter));
                   });
  const QRect room = window.screen()->availableGeometry();
  dialog.resize(QSize(window_look::save_dialog_size)
                    .boundedTo(room.size() - QSize(window_look::save_dialog_room,
                                                   window_look::save_dialog_room)));
  widen_columns_to_contents(dialog);
  const RejectedWhenDestroyed cancelled_when_destroyed(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const std::string path = with_filter_suffix(dialog.selectedFiles().first().toStdString(),
                                              dialog.selectedNameFilter().toStdString());
  return exporter.save(path);
}

}  // namespace potential
