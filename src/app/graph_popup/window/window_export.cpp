// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_export.hpp"

#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include "app/graph_popup/window/destroyed_from_outside.hpp"
#include "app/graph_popup/window/window_look.hpp"
#include "app/process/printable_text.hpp"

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

// The toolkit's save dialog, which refuses a name the graph cannot be saved
// under while it is still open: the reason said in full over it, and the
// name left in its field to mend.
class GraphSaveDialog : public QFileDialog {
 public:
  GraphSaveDialog(QWidget& window, const GraphExporter& exporter, const QString& start,
                  const QString& filters)
      : QFileDialog(&window, QObject::tr("Save graph"), start, filters), exporter_(exporter) {
    setOption(QFileDialog::DontUseNativeDialog);
    sayWhatIsWrongWithTheName();
  }

  // The line under the dialog's fields that says why the name typed cannot
  // be saved under; empty while it can.
  const QLabel* nameProblemLine() const { return name_problem_; }

 protected:
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty()) {
      const std::string path =
          with_filter_suffix(chosen.first().toStdString(), selectedNameFilter().toStdString());
      if (const std::optional<std::string> problem = exporter_.saveProblem(path)) {
        QMessageBox refusal(QMessageBox::Warning, QObject::tr("Cannot save here"),
                            QObject::tr("%1 cannot be saved: %2.")
                                .arg(QString::fromStdString(printable_text_of(path)),
                                     QString::fromStdString(*problem)),
                            QMessageBox::Ok, this);
        refusal.exec();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  // A name as the message shows it: control characters escaped.
  static std::string printable_text_of(const std::string& path) {
    return is_utf8(path) ? printable_controls(path) : printable_text(path);
  }
  static std::string printable_controls(const std::string& text) {
    std::string shown;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f) {
        shown += printable_text(std::string_view(&c, 1));
      } else {
        shown += c;
      }
    }
    return shown;
  }

  // The toolkit's dialog greys its Save button out for a name longer than
  // the file system's names, without a word: the line under its fields
  // says why, as the name is typed, and for a control character in it too.
  void sayWhatIsWrongWithTheName() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (grid == nullptr || field == nullptr) {
      return;
    }
    name_problem_ = new QLabel(this);
    name_problem_->setObjectName(QStringLiteral("nameProblem"));
    name_problem_->setWordWrap(true);
    QPalette warning = name_problem_->palette();
    warning.setColor(QPalette::WindowText, QColor(180, 0, 0));
    name_problem_->setPalette(warning);
    name_problem_->hide();
    grid->addWidget(name_problem_, grid->rowCount(), 0, 1, grid->columnCount());
    connect(field, &QLineEdit::textChanged, this, [this](const QString& name) {
      const std::optional<std::string> problem = file_name_problem(name.toStdString());
      name_problem_->setText(problem ? QString::fromStdString(*problem) + QLatin1Char('.')
                                     : QString());
      name_problem_->setVisible(problem.has_value());
    });
  }

  const GraphExporter& exporter_;
  QLabel* name_problem_ = nullptr;
};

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

std::optional<ExportOutcome> ask_and_save(QWidget& window, GraphExporter& exporter, RunState& run) {
  QStringList filters;
  for (const SaveFilter& filter : save_dialog_filters()) {
    filters << text_of(filter.text);
  }
  GraphSaveDialog dialog(window, exporter, QString::fromStdString(exporter.saveStart().path),
                         filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name as typed: a link is the writer's to judge, not resolved here.
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  // The dialog adds the chosen format's extension to a name without one,
  // and so asks before replacing the file of that name.
  const auto suffix_for = [](const QString& filter) {
    return text_of(suffix_for_filter(filter.toStdString()));
  };
  // The file type chosen last in this run, as the folder saved to last.
  const QString last_filter = QString::fromStdString(run.last_save_filter);
  const QString first_filter = filters.contains(last_filter) ? last_filter : filters.first();
  dialog.selectNameFilter(first_filter);
  dialog.setDefaultSuffix(suffix_for(first_filter));
  if (first_filter != filters.first()) {
    // The offered name takes the type's extension.
    const std::string offered = exporter.saveStart().path;
    const std::string_view suffix = suffix_of(offered);
    const std::string named = offered.substr(0, offered.size() - suffix.size()) +
                              std::string(suffix_for_filter(first_filter.toStdString()));
    dialog.selectFile(QString::fromStdString(named));
  }
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffix_for](const QString& filter) {
                     dialog.setDefaultSuffix(suffix_for(filter));
                   });
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // A dialog of its own on Wayland keeps the keyboard after it closes, for
    // as long as the compositor's closing animation lasts (weston's fade,
    // the best part of a second), and the keys typed meanwhile are lost to
    // the window, whose title stays greyed; the program cannot take the
    // keyboard back there. Drawn within the window, the dialog never takes
    // it away.
    dialog.setWindowFlags(Qt::Widget);
    dialog.setAutoFillBackground(true);  // over the window's own controls
    dialog.setGeometry(window.contentsRect());
  } else {
    const QRect room = window.screen()->availableGeometry();
    dialog.resize(QSize(window_look::save_dialog_size)
                      .boundedTo(room.size() - QSize(window_look::save_dialog_room,
                                                     window_look::save_dialog_room)));
  }
  widen_columns_to_contents(dialog);
  const RejectedWhenDestroyed cancelled_when_destroyed(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const std::string path = with_filter_suffix(dialog.selectedFiles().first().toStdString(),
                                              dialog.selectedNameFilter().toStdString());
  run.last_save_filter = dialog.selectedNameFilter().toStdString();
  return exporter.save(path);
}

}  // namespace potential
