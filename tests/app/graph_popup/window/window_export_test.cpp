// SPDX-License-Identifier: GPL-3.0-or-later
// The graph out of the Qt window: the points and the image on the
// clipboard, and files saved by name or through the save dialog, a person
// driving it: its filters and the extension each adds, the folder it
// starts in, the file it offers, what it says of a HOME it cannot use.
#include "app/graph_popup/window/window_export.hpp"

#include <sys/stat.h>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>

#include "window_fixture.hpp"

namespace potential {
namespace {

QString points_text() {
  return QString::fromUtf8(test_support::unsorted_points.data(),
                           static_cast<qsizetype>(test_support::unsorted_points.size()));
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A HOME of the test's own, for the save dialog to start in.
class WindowExportTest : public test_support::WindowTest {
 protected:
  WindowExportTest() : saved_home(qgetenv("HOME")) {
    qputenv("HOME", QFile::encodeName(home.path()));
  }
  ~WindowExportTest() override { qputenv("HOME", saved_home); }

  // While the save dialog is open (from Ctrl+S), `inside` works it as a
  // person would; the dialog is cancelled after, if `inside` left it open.
  void inSaveDialog(const std::function<void(QFileDialog&)>& inside) {
    activate();
    bool came = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        return;
      }
      came = true;
      inside(*dialog);
      if (dialog->isVisible()) {
        dialog->reject();
      }
    });
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(came) << "no save dialog";
  }

  QTemporaryDir home;
  QByteArray saved_home;
};

// The dialog's own parts, as a person sees them.
QLineEdit& name_field(QFileDialog& dialog) {
  return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}
QComboBox& type_list(QFileDialog& dialog) {
  return *dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}
// Picks a type from the list with the keyboard, as a person does.
void pick_type(QFileDialog& dialog, int index) {
  QComboBox& types = type_list(dialog);
  types.setFocus();
  while (types.currentIndex() != index) {
    QTest::keyClick(&types, types.currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
  }
}
// Types a name and presses Return.
void type_name(QFileDialog& dialog, const QString& name) {
  QLineEdit& field = name_field(dialog);
  field.setFocus();
  field.selectAll();
  QTest::keyClicks(&field, name);
  QTest::keyClick(&field, Qt::Key_Return);
}

TEST_F(WindowExportTest, ThePointsGoOnTheClipboardAsText) {
  for (const std::function<void()>& copy :
       {std::function<void()>([this] { key(Qt::Key_C, Qt::ControlModifier); }),
        std::function<void()>(
            [this] { QTest::mouseClick(button("Copy points"), Qt::LeftButton); })}) {
    QGuiApplication::clipboard()->clear();
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), points_text());
    EXPECT_EQ(window.messageText(),
              "Copied 6 points to the clipboard: one line per point, x and y separated by a tab.");
  }
}

// The image on the clipboard is the renderer's picture of the graph at
// twice the window's ratio, pixel for pixel: twice the plot's size on a
// plain screen, four times on one of twice the density; the ring of the
// sample read out is not in it.
TEST_F(WindowExportTest, TheImageGoesOnTheClipboardAtTwiceTheWindowsResolution) {
  for (const char* screen : {"a-plain", "b-dense"}) {
    SCOPED_TRACE(screen);
    window.hide();
    window.setScreen(test_support::screen_named(screen));
    window.move(window.screen()->geometry().topLeft() + QPoint(20, 20));
    showWindow();
    hover(pixelOf(2));
    ASSERT_EQ(tools().readoutSample(), 2);
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QImage image = QGuiApplication::clipboard()->image();
    const double scale = 2 * window.screen()->devicePixelRatio();
    EXPECT_EQ(image.size(), canvas().size() * scale);
    EXPECT_TRUE(window.messageText().contains("image")) << window.messageText().toStdString();

    const std::optional<Picture> drawn = rendered_images().picture(tools().imageScene(scale));
    ASSERT_TRUE(drawn);
    const PictureView pixels = drawn->view();
    const QImage expected(reinterpret_cast<const uchar*>(pixels.pixels), pixels.width,
                          pixels.height, static_cast<qsizetype>(pixels.stride) * 4,
                          QImage::Format_RGB32);
    EXPECT_TRUE(test_support::same_pixels(image, expected));
  }
}

// Where the image cannot be made the clipboard keeps what it held, and the
// outcome says why.
TEST_F(WindowExportTest, TheClipboardKeepsWhatItHeldWhenTheImageCannotBeMade) {
  const ImageMaking refused{[](const PlotScene&) { return std::optional<Picture>(); },
                            [](const PlotScene&, FileFormat, std::string_view, std::string& error) {
                              error = "refused";
                              return std::optional<std::string>();
                            }};
  RunState other_run;
  const GraphExporter exporter(tools(), other_run, refused);
  QGuiApplication::clipboard()->setText(QStringLiteral("what the person copied before"));
  const ExportOutcome outcome = copy_image_to_clipboard(exporter);
  EXPECT_FALSE(outcome.done);
  EXPECT_NE(outcome.message.find("the clipboard is as it was"), std::string::npos)
      << outcome.message;
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "what the person copied before");
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

// The format is the one the name's extension asks for; an extension no
// writer takes is refused with the reason, and no file is made; what a
// save said stays on the message line until the next action.
TEST_F(WindowExportTest, SavesTheFormatTheNameAsksFor) {
  QTemporaryDir folder;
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
                            {"points.csv", "x,y\n0.3,1\n"},
                            {"points.tsv", "0.3\t1\n0.1\t4\n"},
                            {"points.txt", "0.3\t1\n0.1\t4\n"}};
  for (const Format& format : formats) {
    const QString path = folder.filePath(format.name);
    EXPECT_TRUE(window.save(path)) << format.name << ": " << window.messageText().toStdString();
    EXPECT_EQ(window.messageText(), "Saved " + path);
    EXPECT_TRUE(contents(path).startsWith(format.start)) << format.name;
  }
  EXPECT_EQ(contents(folder.filePath("points.tsv")), points_text().toUtf8());

  for (const char* name : {"graph.bmp", "graph.gif", "graph"}) {
    const QString path = folder.filePath(name);
    EXPECT_FALSE(window.save(path)) << name;
    EXPECT_FALSE(QFile::exists(path)) << name;
    EXPECT_TRUE(window.messageText().startsWith("Could not save " + path + ": "));
    EXPECT_TRUE(window.messageText().contains(".png, .jpg, .jpeg, .pdf, .svg, .csv, .tsv or .txt"))
        << name;
  }
  EXPECT_FALSE(window.save(folder.filePath("missing/folder/graph.png")));
  const QString failed = window.messageText();
  EXPECT_TRUE(failed.endsWith("No such file or directory")) << failed.toStdString();
  hover(pixelOf(2));
  hover(centre() + QPointF(50, 50));
  leave();
  settle();
  EXPECT_EQ(window.messageText(), failed);
  key(Qt::Key_G);
  EXPECT_EQ(window.messageText(), "");
}

// The dialog, from Ctrl+S or the Save… button: titled, for saving, with a
// filter per format in the tools' order, starting at HOME with the
// window's own name; the chosen filter's extension goes on a name typed
// without one, and the file is saved in that format.
TEST_F(WindowExportTest, TheSaveDialogOffersEachFormatAndAddsItsExtension) {
  QStringList filters;
  for (const SaveFilter& filter : save_dialog_filters()) {
    filters << QString::fromUtf8(filter.text.data(), static_cast<qsizetype>(filter.text.size()));
  }
  bool came_from_button = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      came_from_button = true;
      dialog->reject();
    }
  });
  QTest::mouseClick(button("Save\u2026"), Qt::LeftButton);
  EXPECT_TRUE(came_from_button);
  EXPECT_EQ(window.messageText(), "") << "a cancelled dialog says nothing";

  inSaveDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), &window);
    EXPECT_EQ(dialog.windowTitle(), "Save graph");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontResolveSymlinks));
    EXPECT_EQ(dialog.nameFilters(), filters);
    EXPECT_EQ(dialog.selectedNameFilter(), filters.first());
    EXPECT_EQ(dialog.defaultSuffix(), "png");
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(home.path()).canonicalPath());
    EXPECT_EQ(name_field(dialog).text(), "V tegen x (graph 1).png");
    for (int i = 1; i < filters.size(); ++i) {
      pick_type(dialog, i);
      const std::string_view suffix = save_dialog_filters()[static_cast<std::size_t>(i)].suffix;
      EXPECT_EQ(dialog.defaultSuffix().toStdString(), suffix) << filters[i].toStdString();
    }
    pick_type(dialog, 3);  // SVG
    type_name(dialog, "typed");
  });
  const QString saved = QDir(home.path()).filePath("typed.svg");
  EXPECT_EQ(window.messageText(), "Saved " + saved);
  EXPECT_TRUE(contents(saved).startsWith("<?xml")) << saved.toStdString();

  // A name with an extension keeps it, whichever filter is chosen.
  inSaveDialog([&](QFileDialog& dialog) { type_name(dialog, "points.csv"); });
  EXPECT_EQ(contents(QDir(home.path()).filePath("points.csv")).left(4), "x,y\n");
}

// Saved once, the dialog starts in that folder, with the window's own
// name; a second window of the run offers its own name there too.
TEST_F(WindowExportTest, TheSaveDialogStartsInTheFolderLastSavedTo) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(window.save(QDir(elsewhere.path()).filePath("first.png")));
  inSaveDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
    EXPECT_EQ(name_field(dialog).text(), "V tegen x (graph 1).png");
  });

  window.hide();
  GraphWindow second({"V tegen x", test_support::unsorted_x, test_support::unsorted_y}, run);
  second.show();
  second.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
  bool came = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      came = true;
      EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
      EXPECT_EQ(name_field(*dialog).text(), "V tegen x (graph 2).png");
      dialog->reject();
    }
  });
  QTest::keyClick(second.canvas(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(came);
}

// A name the window cannot save under is refused in the dialog while it is
// open: the reason in full over it, and the name kept in its field to mend;
// nothing is written, and the mended name then saves.
TEST_F(WindowExportTest, TheSaveDialogRefusesANameItCannotSaveUnderWhileItIsOpen) {
  const QString dangling = QDir(home.path()).filePath("dangling.png");
  ASSERT_TRUE(QFile::link(QDir(home.path()).filePath("nowhere/gone.png"), dangling));
  struct Case {
    QString name;
    QString reason;  // a part of what the refusal says
  };
  const Case cases[] = {
      {"graph.gif",
       ".gif is not a format this window writes; end the name in .png, .jpg, .jpeg, .pdf, .svg, "
       ".csv, .tsv or .txt."},
      {"dangling.png", "which does not exist; a link is followed only to a file that is there."},
      {"missing/graph.png", "No such file or directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    QString refusal;
    QString kept;
    bool still_open = false;
    inSaveDialog([&](QFileDialog& dialog) {
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no refusal";
        refusal = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      type_name(dialog, c.name);
      still_open = dialog.isVisible();
      kept = name_field(dialog).text();
      if (still_open) {
        type_name(dialog, "mended.png");
      }
    });
    EXPECT_TRUE(refusal.contains(c.reason)) << refusal.toStdString();
    EXPECT_TRUE(still_open) << "the dialog closed on a name it cannot save";
    EXPECT_EQ(kept, c.name);
    EXPECT_EQ(window.messageText(), "Saved " + QDir(home.path()).filePath("mended.png"));
    QFile::remove(QDir(home.path()).filePath("mended.png"));
  }
  EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath("graph.gif")));
}

// A name longer than the file system's, which the toolkit's dialog greys
// Save out for, or one with a control character, is said to be wrong under
// the dialog's fields as it is typed; mended, the line goes.
TEST_F(WindowExportTest, TheSaveDialogSaysWhatIsWrongWithANameAsItIsTyped) {
  inSaveDialog([&](QFileDialog& dialog) {
    auto* line = dialog.findChild<QLabel*>(QStringLiteral("nameProblem"));
    ASSERT_NE(line, nullptr);
    QLineEdit& field = name_field(dialog);
    field.setText(QString(296, 'v') + ".png");
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().contains("300 bytes long, and a file's name may have at most 255"))
        << line->text().toStdString();
    field.setText("graph\n.png");
    EXPECT_TRUE(line->text().contains("a control character (a line break)"));
    field.setText("graph.png");
    EXPECT_FALSE(line->isVisible());
  });
}

// The dialog remembers the file type chosen last in the run, as it does
// the folder: it opens on it, offers the name with its extension, and adds
// it to a name without one.
TEST_F(WindowExportTest, TheSaveDialogRemembersTheFileTypeChosenLast) {
  inSaveDialog([&](QFileDialog& dialog) {
    pick_type(dialog, 3);  // SVG
    type_name(dialog, "first");
  });
  ASSERT_TRUE(QFileInfo::exists(QDir(home.path()).filePath("first.svg")));
  inSaveDialog([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.selectedNameFilter().toStdString(), save_dialog_filters()[3].text);
    EXPECT_EQ(dialog.defaultSuffix(), "svg");
    EXPECT_EQ(name_field(dialog).text(), "V tegen x (graph 1).svg");
    type_name(dialog, "second");
  });
  EXPECT_TRUE(QFileInfo::exists(QDir(home.path()).filePath("second.svg")));
}

// The extension the filter adds makes a name of a file that is there: the
// dialog asks before replacing it, and a No keeps the file as it was.
TEST_F(WindowExportTest, TheSaveDialogAsksBeforeReplacingAFile) {
  const QString there = QDir(home.path()).filePath("kept.png");
  {
    QFile old(there);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the graph saved before");
  }
  bool asked = false;
  inSaveDialog([&](QFileDialog& dialog) {
    QTimer::singleShot(0, [&] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(question, nullptr);
      asked = question->text().contains("kept.png");
      question->button(QMessageBox::No)->click();
    });
    type_name(dialog, "kept");
    EXPECT_TRUE(dialog.isVisible()) << "a No leaves the dialog open";
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(contents(there), "the graph saved before");
}

// The dialog fits the screen, within room for its frame, and its columns
// show whole names, types and dates.
TEST_F(WindowExportTest, TheSaveDialogFitsTheScreenAndShowsItsColumnsWhole) {
  QFile long_name(QDir(home.path())
                      .filePath("a rather long name for a graph saved before, to be seen whole in "
                                "the dialog, without "
                                "being cut short by the column.png"));
  ASSERT_TRUE(long_name.open(QIODevice::WriteOnly));
  long_name.close();
  ASSERT_TRUE(window.save(QDir(home.path()).filePath("first.png")));
  for (const char* screen : {"a-plain", "d-middling"}) {
    SCOPED_TRACE(screen);
    window.hide();
    window.setScreen(test_support::screen_named(screen));
    window.move(window.screen()->geometry().topLeft() + QPoint(10, 10));
    showWindow();
    inSaveDialog([&](QFileDialog& dialog) {
      const QRect room = window.screen()->availableGeometry();
      EXPECT_LE(dialog.width(), std::min(860, room.width() - 60));
      EXPECT_LE(dialog.height(), std::min(520, room.height() - 60));
      auto* view = dialog.findChild<QTreeView*>();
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
    });
  }
}

// A HOME whose name is not text (its bytes are not UTF-8) is not where the
// dialog starts: it starts in a folder that is there, and the message line
// says why while the dialog is open.
TEST_F(WindowExportTest, AHomeThatIsNotTextIsPassedOverAndSaidSo) {
  const QByteArray home_bytes = QFile::encodeName(home.path()) + "/h\xff";
  ASSERT_EQ(::mkdir(home_bytes.constData(), 0700), 0);
  qputenv("HOME", home_bytes);
  QString said;
  QString started_in;
  inSaveDialog([&](QFileDialog& dialog) {
    said = window.messageText();
    started_in = dialog.directory().absolutePath();
  });
  ::rmdir(home_bytes.constData());
  EXPECT_TRUE(said.startsWith("HOME (" + home.path() + "/h\\xff) is not valid UTF-8"))
      << said.toStdString();
  EXPECT_TRUE(QFileInfo(started_in).isDir()) << started_in.toStdString();
  EXPECT_FALSE(started_in.contains(QChar::ReplacementCharacter));
  EXPECT_TRUE(said.contains(started_in)) << said.toStdString() << " / " << started_in.toStdString();
}

}  // namespace
}  // namespace potential
