// SPDX-License-Identifier: GPL-3.0-or-later
// The graph out of the window: points and image on the clipboard, and
// image files in the format the name asks for.
#include "app/graph_popup/window/graph_export.hpp"

#include <sys/stat.h>

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <string>
#include <vector>

#include "support/nearly_full_folder.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

using GraphExportTest = test_support::GraphWindowTest;

TEST_F(GraphExportTest, CtrlCCopiesThePointsAsText) {
  QGuiApplication::clipboard()->clear();
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "0.3\t1\n0.1\t4\n0.2\t2\n-0.5\t0.5\n0.1\t3\n0.4\t0\n");
}

TEST_F(GraphExportTest, CtrlShiftCCopiesTheImageAtTwiceTheResolution) {
  QGuiApplication::clipboard()->clear();
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QImage image = QGuiApplication::clipboard()->image();
  const double scale = 2 * window.devicePixelRatioF();
  EXPECT_EQ(image.width(), qRound(window.plot()->width() * scale));
  EXPECT_EQ(image.height(), qRound(window.plot()->height() * scale));
  EXPECT_TRUE(window.messageText().contains("image"));
}

// The readout's circle belongs to the window, not to the graph: a copied
// image is the same whether or not a sample is read out, and the circle
// comes back afterwards.
TEST_F(GraphExportTest, ImagesLeaveOutTheReadoutsMarker) {
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QImage unmarked = QGuiApplication::clipboard()->image();
  hover(pixelOf(2));
  ASSERT_TRUE(window.readout().marker().visible());
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->image(), unmarked);
  EXPECT_TRUE(window.readout().marker().visible());
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The format is the one the name's extension asks for, never one under
// another's name; the points files hold every point, as the clipboard does.
TEST_F(GraphExportTest, SavesTheFormatTheNameAsksFor) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const QByteArray tab_separated = "0.3\t1\n0.1\t4\n0.2\t2\n-0.5\t0.5\n0.1\t3\n0.4\t0\n";
  struct Format {
    const char* name;
    QByteArray start;
  };
  const Format formats[] = {{"graph.png", "\x89PNG\r\n"},
                            {"graph.PNG", "\x89PNG\r\n"},
                            {"graph.jpg", "\xFF\xD8\xFF"},
                            {"graph.jpeg", "\xFF\xD8\xFF"},
                            {"graph.pdf", "%PDF-"},
                            {"graph.svg", "<?xml"},
                            {"points.csv", "x,y\n0.3,1\n0.1,4\n0.2,2\n-0.5,0.5\n0.1,3\n0.4,0\n"},
                            {"points.tsv", tab_separated},
                            {"points.txt", tab_separated}};
  for (const Format& format : formats) {
    const QString path = directory.filePath(format.name);
    EXPECT_TRUE(window.save(path)) << format.name << ": " << window.messageText().toStdString();
    EXPECT_TRUE(window.messageText().startsWith("Saved ")) << format.name;
    const QByteArray saved = contents(path);
    EXPECT_TRUE(QByteArray(format.name).startsWith("points") ? saved == format.start
                                                             : saved.startsWith(format.start))
        << format.name;
  }
  EXPECT_TRUE(contents(directory.filePath("graph.svg")).contains("<svg"));

  // An extension no writer takes is refused, with the reason and no file.
  for (const char* name : {"graph.bmp", "graph.gif", "graph"}) {
    EXPECT_FALSE(window.save(directory.filePath(name))) << name;
    EXPECT_FALSE(QFile::exists(directory.filePath(name))) << name;
    EXPECT_TRUE(window.messageText().contains(".png, .jpg, .pdf, .svg, .csv or .tsv")) << name;
  }
}

// On a disk that is full, or fills part way, every format fails with the
// system's reason; a new file is not made and an old one is kept, byte for
// byte, with no part-written file beside it.
TEST_F(GraphExportTest, OnAFullDiskASaveSaysWhyAndKeepsTheOldFile) {
  for (const int pages_left : {0, 1}) {
    test_support::NearlyFullFolder disk;
    if (!disk.available()) {
      GTEST_SKIP() << disk.whyNot();
    }
    const QStringList formats = {"png", "jpg", "pdf", "svg", "csv"};
    const QByteArray old_bytes = "the graph saved before";
    for (const QString& format : formats) {
      QFile old(QString::fromStdString(disk.file("old.")) + format);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(old_bytes);
    }
    ASSERT_TRUE(disk.fill(pages_left));
    for (const QString& format : formats) {
      for (const char* name : {"old.", "new."}) {
        const QString path = QString::fromStdString(disk.file(name)) + format;
        if (format == "csv" && pages_left > 0) {
          continue;  // six points fit in the page left
        }
        SCOPED_TRACE((path + " with pages left: " + QString::number(pages_left)).toStdString());
        EXPECT_FALSE(window.save(path));
        EXPECT_EQ(window.messageText(), "Could not save " + path + ": No space left on device");
      }
      EXPECT_EQ(contents(QString::fromStdString(disk.file("old.")) + format), old_bytes);
    }
    std::vector<std::string> expected;
    for (const QString& format : formats) {
      expected.push_back("old." + format.toStdString());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(disk.names(), expected);
  }
}

// A HOME that names no folder the toolkit can use (its bytes are not UTF-8)
// does not send saves to wherever the program was started from unsaid: the
// dialog starts in a folder that is there, and the message line says why.
TEST_F(GraphExportTest, AHomeThatIsNotTextIsNotUsedUnsaid) {
  QTemporaryDir directory;
  const QByteArray home = QFile::encodeName(directory.path()) + "/h\xff";
  ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
  const QByteArray before = qgetenv("HOME");
  qputenv("HOME", home);
  const SaveStart start = window.graphExport().saveStart();
  qputenv("HOME", before);
  ::rmdir(home.constData());
  const QFileInfo folder(QFileInfo(start.path).absolutePath());
  EXPECT_TRUE(folder.isDir()) << start.path.toStdString();
  EXPECT_FALSE(start.path.contains(QChar::ReplacementCharacter));
  EXPECT_TRUE(start.note.startsWith("HOME (" + directory.path() + "/h\\xff) is not valid UTF-8"))
      << start.note.toStdString();
  EXPECT_TRUE(start.note.endsWith("the save dialog starts in " + folder.absoluteFilePath() + "."))
      << start.note.toStdString();
  EXPECT_EQ(window.graphExport().saveStart().note, "");
}

// The save dialog fits the screen, and its columns show whole names, types
// and dates.
TEST_F(GraphExportTest, TheSaveDialogShowsItsColumnsWhole) {
  QTemporaryDir directory;
  QFile long_name(directory.filePath(
      "a rather long name for a graph saved before, to be seen whole in the dialog, without "
      "being cut short by the column.png"));
  ASSERT_TRUE(long_name.open(QIODevice::WriteOnly));
  long_name.close();
  ASSERT_TRUE(window.save(directory.filePath("first.png")));
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    const QRect room = dialog->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(QRect(QPoint(room.topLeft()), dialog->size())));
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()), 2, 5000);
    QCoreApplication::processEvents();
    // Each column at least as wide as the text of every row in it, and
    // the name's column its icon too.
    const QAbstractItemModel& model = *view->model();
    for (int column = 0; column < view->header()->count(); ++column) {
      for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
        const QString text = model.index(row, column, view->rootIndex()).data().toString();
        const int needed = view->fontMetrics().horizontalAdvance(text) +
                           (column == 0 ? view->iconSize().width() : 0);
        EXPECT_GE(view->columnWidth(column), needed) << text.toStdString();
      }
    }
    inspected = true;
    dialog->reject();
  });
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(inspected);
}

// Each window of a run offers a name of its own, in the folder saved to
// last.
TEST_F(GraphExportTest, EachWindowOffersItsOwnNameInTheFolderLastSavedTo) {
  GraphWindow second({"V tegen x", test_support::unsorted_x, test_support::unsorted_y}, run);
  const GraphExport& first_export = window.graphExport();
  const GraphExport& second_export = second.graphExport();
  EXPECT_NE(first_export.defaultSavePath(), second_export.defaultSavePath());
  EXPECT_TRUE(first_export.defaultSavePath().startsWith(QDir::homePath()));
  EXPECT_TRUE(first_export.defaultSavePath().endsWith("V tegen x (graph 1).png"));
  EXPECT_TRUE(second_export.defaultSavePath().endsWith("V tegen x (graph 2).png"));

  QTemporaryDir directory;
  ASSERT_TRUE(window.save(directory.filePath("first.png")));
  EXPECT_EQ(QFileInfo(second_export.defaultSavePath()).absolutePath(),
            QDir(directory.path()).absolutePath());
}

}  // namespace
}  // namespace potential
