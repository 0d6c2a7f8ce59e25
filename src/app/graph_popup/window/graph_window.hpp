// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QString>
#include <memory>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/window/graph_export.hpp"
#include "app/graph_popup/window/window_commands.hpp"

class QAction;
class QCustomPlot;
class QDialogButtonBox;
class QLabel;
class QToolBar;

namespace potential {

class BoxZoom;
class Navigation;
class ProfilePlot;
class Readout;

// The graph popup's window: a modal dialog that plots the points joined in
// array order, with the tools of a plot window. It lays out the plot, a
// toolbar, the status lines (the sample read out, the pointer's
// coordinates, and what the last action did) and the buttons; its commands
// come from one table, and the parts that hold state (the view and its
// history, the zoom box, the readout, the export) signal their changes,
// each connected to its refresh here.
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
  const GraphExport& graphExport() const { return *export_; }
  const std::vector<Command>& commands() const { return commands_; }

  // The key that opens the help, which the status line names when it has
  // nothing else to say.
  static QKeySequence helpKey();

  // The status lines as they read now, and the help.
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
  void closeUnlessBusy();
  void showHelp();

  QString title_;
  QCustomPlot* plot_;
  std::unique_ptr<ProfilePlot> profile_;
  // Each watches the plot's mouse events; the one installed last sees them
  // first, and only the zoom box, installed first, takes any for itself.
  std::unique_ptr<BoxZoom> box_zoom_;
  std::unique_ptr<Navigation> navigation_;
  std::unique_ptr<Readout> readout_;
  std::unique_ptr<GraphExport> export_;
  std::vector<Command> commands_;
  std::vector<QAction*> actions_;  // one for each command, in the table's order
  QString message_;

  QLabel* readout_line_ = nullptr;
  QLabel* pointer_line_ = nullptr;
  QLabel* message_line_ = nullptr;
};

}  // namespace potential
