// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QCPAbstractItem;
class QWidget;

namespace potential {

class ProfilePlot;

// What the windows of one run share: how many there have been, so that each
// offers a file name of its own, and the folder an image was last saved to.
struct WindowRun {
  int graphs_shown = 0;
  QString last_save_folder;
};

// What an export did, for the window's message line.
struct ExportResult {
  bool done;
  QString message;
};

// The graph out of the window: its points and its image on the clipboard,
// and its image in a file. Images leave out what is not part of the graph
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
  ExportResult copyPoints() const;
  ExportResult copyImage() const;
  // Writes the graph in the format the name's extension asks for.
  ExportResult saveImage(const QString& path) const;
  // Asks for a name, then saves; nothing when the person cancelled.
  std::optional<ExportResult> askAndSaveImage() const;
  // Where the save dialog starts: the folder last saved to in this run (the
  // home folder at first), and a name of this window's own.
  QString defaultSavePath() const;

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
