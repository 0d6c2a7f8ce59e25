// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/window/graph_export.hpp"
#include "app/graph_popup/window/window_commands.hpp"

class QAction;
class QCustomPlot;
class QDialogButtonBox;
class QMessageBox;
class QToolBar;

namespace potential {

class BoxZoom;
class ElidedLine;
class Marks;
class Navigation;
class ProfilePlot;
class Readout;
class ReadoutLine;
class ScreenFit;

// The graph popup's window: a modal dialog that plots the points joined in
// array order, with the tools of a plot window. It lays out the plot, a
// toolbar, the status lines (the sample read out, the pointer's
// coordinates, and what the last action did) and the buttons; its commands
// come from one table, and the parts that hold state (the view and its
// history, the zoom box, the readout, the marks, the export) signal their
// changes, each connected to its refresh here. It never grows larger than
// the screen's free area.
class GraphWindow : public QDialog {
  Q_OBJECT

 public:
  GraphWindow(const GraphData& graph, WindowRun& run, QWidget* parent = nullptr);
  ~GraphWindow() override;

  QCustomPlot* plot() const { return plot_; }
  const ProfilePlot& profile() const { return *profile_; }
  Navigation& navigation() const { return *navigation_; }
  BoxZoom& boxZoom() const { return *box_zoom_; }
  Readout& readout() const { return *readout_; }
  Marks& marks() const { return *marks_; }
  const GraphExport& graphExport() const { return *export_; }
  const std::vector<Command>& commands() const { return commands_; }
  // The help, while it is open.
  QMessageBox* help() const;
  const ReadoutLine& readoutLine() const { return *readout_line_; }
  const ElidedLine& messageLine() const { return *message_line_; }

  // The key that opens the help, which the status line names when it has
  // nothing else to say.
  static QKeySequence helpKey();

  // The status lines as they read now (whole, whatever fits), and the help.
  QString readoutText() const;
  QString pointerText() const;
  QString messageText() const;
  QString helpText() const;

  // Saves the graph (an image, or the points) under `path`, as the save
  // dialog would, and says how it went on the message line; false when it
  // could not.
  bool save(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<Command> commandTable();
  void buildControls(QToolBar& toolbar, QDialogButtonBox& buttons);
  void layOut(QToolBar* toolbar, QDialogButtonBox* buttons);
  void connectParts();
  void beginAction();
  void showResult(const ExportResult& result);
  void refreshReadoutLines();
  void refreshToolStates();
  void refreshMessageLine();
  // Lets go of whatever is armed or under way (a drag, the box tool, the
  // help); false when nothing was.
  bool letGo();
  void closeUnlessBusy();
  void showHelp();
  void pinMark();

  QString title_;
  QCustomPlot* plot_;
  std::unique_ptr<ProfilePlot> profile_;
  // Each watches the plot's mouse events; the one installed last sees them
  // first, and only the zoom box, installed first, takes any for itself.
  std::unique_ptr<BoxZoom> box_zoom_;
  std::unique_ptr<Navigation> navigation_;
  std::unique_ptr<Readout> readout_;
  std::unique_ptr<Marks> marks_;
  std::unique_ptr<GraphExport> export_;
  std::unique_ptr<ScreenFit> screen_fit_;
  std::vector<Command> commands_;
  std::vector<QAction*> actions_;  // one for each command, in the table's order
  std::vector<QWidget*> buttons_;  // under the plot, from left to right
  QString message_;
  QPointer<QMessageBox> help_;

  QWidget* plot_frame_ = nullptr;
  ReadoutLine* readout_line_ = nullptr;
  ElidedLine* message_line_ = nullptr;
};

}  // namespace potential
