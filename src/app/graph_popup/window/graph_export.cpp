// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/graph_export.hpp"

#include <pwd.h>
#include <qcustomplot.h>
#include <unistd.h>

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <span>
#include <string>
#include <vector>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/window/destroyed_from_outside.hpp"
#include "app/graph_popup/window/window_look.hpp"
#include "app/process/printable_text.hpp"
#include "app/process/whole_file.hpp"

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

// A folder name the toolkit can use: text that names the same bytes again
// (Qt names files in UTF-8), and a folder that is there.
bool usable_folder(const QByteArray& name) {
  return !name.isEmpty() && QFile::encodeName(QFile::decodeName(name)) == name &&
         QFileInfo(QFile::decodeName(name)).isDir();
}

QByteArray account_home() {
  const passwd* account = ::getpwuid(::getuid());
  return account != nullptr && account->pw_dir != nullptr ? QByteArray(account->pw_dir)
                                                          : QByteArray();
}

// The home folder, or, where HOME cannot be used, the account's home or the
// current folder, with a note saying why.
QString home_folder(QString& note) {
  const QByteArray home = qgetenv("HOME");
  if (usable_folder(home)) {
    return QFile::decodeName(home);
  }
  QString folder = QStringLiteral("/");
  for (const QByteArray& candidate : {account_home(), QFile::encodeName(QDir::currentPath())}) {
    if (usable_folder(candidate)) {
      folder = QFile::decodeName(candidate);
      break;
    }
  }
  if (!home.isEmpty()) {
    const bool text = QFile::encodeName(QFile::decodeName(home)) == home;
    // Bytes that are not text are shown escaped, as they are.
    const QString named =
        text ? QFile::decodeName(home) : QString::fromStdString(printable_text(home.toStdString()));
    const QString why = text ? QObject::tr("is not a folder")
                             : QObject::tr("is not valid UTF-8, which file names here must be");
    note = QObject::tr("HOME (%1) %2; the save dialog starts in %3.")
               .arg(named, why, QDir::toNativeSeparators(folder));
  }
  return folder;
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

QByteArray GraphExport::pointsFile(SaveFormat format) const {
  std::string text;
  if (format == SaveFormat::csv) {
    text = "x,y\n" + points_as_text(all_of(profile_.x()), all_of(profile_.y()), ',');
  } else {
    text = points_as_text(all_of(profile_.x()), all_of(profile_.y()), '\t');
  }
  return QByteArray::fromStdString(text);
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
  if (image.isNull()) {
    return {false, QObject::tr("Could not copy the image: %1; the clipboard is as it was.")
                       .arg(image_memory_text(plot_image_size(profile_.plot(), imageScale())))};
  }
  QGuiApplication::clipboard()->setImage(image);
  return {true, QObject::tr("Copied the graph to the clipboard as an image of %1 × %2 pixels.")
                    .arg(image.width())
                    .arg(image.height())};
}

ExportResult GraphExport::save(const QString& path) const {
  const QString shown = QDir::toNativeSeparators(path);
  const QString suffix = QFileInfo(path).suffix();
  const std::optional<SaveFormat> format = format_for_suffix(suffix);
  if (!format) {
    return {false, QObject::tr("Could not save %1: %2").arg(shown, unknown_format_text(suffix))};
  }
  QByteArray bytes;
  if (is_points_format(*format)) {
    bytes = pointsFile(*format);
  } else {
    const LeftOut marker(transient_);
    QString error;
    std::optional<QByteArray> image =
        plot_image_file(profile_.plot(), *format, imageScale(), title_, error);
    if (!image) {
      return {false, QObject::tr("Could not save %1: %2").arg(shown, error)};
    }
    bytes = std::move(*image);
  }
  const FileWriteResult written =
      write_whole_file(QFile::encodeName(path).toStdString(),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written.written) {
    return {false, QObject::tr("Could not save %1: %2")
                       .arg(shown, QString::fromLocal8Bit(written.error.c_str()))};
  }
  run_.last_save_folder = QFileInfo(path).absolutePath();
  return {true, QObject::tr("Saved %1").arg(shown)};
}

SaveStart GraphExport::saveStart() const {
  SaveStart start;
  const QString folder =
      run_.last_save_folder.isEmpty() ? home_folder(start.note) : run_.last_save_folder;
  start.path = QDir(folder).filePath(default_image_name(title_, graph_number_));
  return start;
}

std::optional<ExportResult> GraphExport::askAndSave() const {
  const QStringList filters = save_filters();
  QFileDialog dialog(&window_, QObject::tr("Save graph"), saveStart().path,
                     filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name as typed: a link is the writer's to judge, not resolved here.
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  // The dialog adds the chosen format's extension to a name without one,
  // and so asks before replacing the file of that name.
  dialog.setDefaultSuffix(suffix_for_filter(filters.first()));
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog,
      [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffix_for_filter(filter)); });
  const QRect room = window_.screen()->availableGeometry();
  dialog.resize(QSize(window_look::save_dialog_size)
                    .boundedTo(room.size() - QSize(window_look::save_dialog_room,
                                                   window_look::save_dialog_room)));
  widen_columns_to_contents(dialog);
  const RejectedWhenDestroyed cancelled_when_destroyed(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  QString path = dialog.selectedFiles().first();
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QLatin1Char('.') + suffix_for_filter(dialog.selectedNameFilter());
  }
  return save(path);
}

}  // namespace potential
