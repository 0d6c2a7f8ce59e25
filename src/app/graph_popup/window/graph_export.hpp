// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "app/graph_popup/drawing/image_export.hpp"

class QCPAbstractItem;
class QWidget;

namespace potential {

class ProfilePlot;

// What the windows of one run share: how many there have been, so that each
// offers a file name of its own, and the folder a graph was last saved to.
struct WindowRun {
  int graphs_shown = 0;
  QString last_save_folder;
};

// What an export did, for the window's message line.
struct ExportResult {
  bool done;
  QString message;
};

// Where the save dialog starts, and, when the home folder could not be the
// place, why not.
struct SaveStart {
  QString path;
  QString note;
};

// The graph out of the window: its points and its image on the clipboard,
// and either in a file. Images leave out what is not part of the graph
// (the readout's marker) and are at window_look::saved_image_scale times
// the window's resolution.
class GraphExport {
 public:
  // `window` is the save dialog's parent, and its screen gives the
  // resolution; counts one more graph in `run`.
  GraphExport(QWidget& window, ProfilePlot& profile, QCPAbstractItem& transient, QString title,
              WindowRun& run);

  // One line per point in array order, "x<TAB>y", each number written so
  // that it reads back to the same double.
  QString pointsText() const;
  // The points as a file: CSV with a header line, or tab-separated as on
  // the clipboard.
  QByteArray pointsFile(SaveFormat format) const;
  ExportResult copyPoints() const;
  // The clipboard is left as it was when the image cannot be made.
  ExportResult copyImage() const;
  // Writes the graph in the format the name's extension asks for; the file
  // is written whole or not at all, and an old one is kept on failure.
  ExportResult save(const QString& path) const;
  // Asks for a name, then saves; nothing when the person cancelled (or
  // another client destroyed the dialog).
  std::optional<ExportResult> askAndSave() const;
  // Where the save dialog starts: the folder last saved to in this run, else
  // the home folder (or, where HOME is no folder the toolkit can name, the
  // account's home or the current folder, with a note saying so), and a
  // name of this window's own.
  SaveStart saveStart() const;
  QString defaultSavePath() const { return saveStart().path; }

 private:
  double imageScale() const;

  QWidget& window_;
  ProfilePlot& profile_;
  QCPAbstractItem& transient_;
  QString title_;
  WindowRun& run_;
  int graph_number_;
};

}  // namespace potential
