// SPDX-License-Identifier: GPL-3.0-or-later
// The graph out of the window: points and image on the clipboard, and
// image files in the format the name asks for.
#include "app/graph_popup/window/graph_export.hpp"

#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>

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

QByteArray first_bytes(const QString& path, int count) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// The format is the one the name's extension asks for, never one under
// another's name.
TEST_F(GraphExportTest, SavesTheFormatTheNameAsksFor) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  struct Format {
    const char* name;
    QByteArray magic;
  };
  const Format formats[] = {{"graph.png", "\x89PNG\r\n"},  {"graph.PNG", "\x89PNG\r\n"},
                            {"graph.jpg", "\xFF\xD8\xFF"}, {"graph.jpeg", "\xFF\xD8\xFF"},
                            {"graph.pdf", "%PDF-"},        {"graph.svg", "<?xml"}};
  for (const Format& format : formats) {
    const QString path = directory.filePath(format.name);
    EXPECT_TRUE(window.saveImage(path))
        << format.name << ": " << window.messageText().toStdString();
    EXPECT_TRUE(first_bytes(path, 8).startsWith(format.magic)) << format.name;
  }
  QFile svg(directory.filePath("graph.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));

  // An extension no writer takes is refused, with the reason and no file.
  for (const char* name : {"graph.bmp", "graph.txt", "graph"}) {
    EXPECT_FALSE(window.saveImage(directory.filePath(name))) << name;
    EXPECT_FALSE(QFile::exists(directory.filePath(name))) << name;
    EXPECT_TRUE(window.messageText().contains(".png, .jpg, .pdf or .svg")) << name;
  }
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
  ASSERT_TRUE(window.saveImage(directory.filePath("first.png")));
  EXPECT_EQ(QFileInfo(second_export.defaultSavePath()).absolutePath(),
            QDir(directory.path()).absolutePath());
}

}  // namespace
}  // namespace potential
