// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/tools/graph_export.hpp"
#include "app/graph_popup/tools/plot_tools.hpp"

class QAction;
class QDialogButtonBox;
class QMessageBox;
class QToolBar;

namespace potential {

class ElidedLine;
class PlotCanvas;
class ReadoutLine;
class ScreenFit;

// The graph popup's window on Qt: a modal dialog that shows the plot the
// tools lay out and the renderer draws, with a toolbar, the status lines
// (the sample read out, the pointer's coordinates, what the last action
// did) and the buttons, all made from the tools' one command table. It
// turns Qt's events into the tools' input, shows what they say changed,
// and does what only the toolkit can: the clipboard, the save dialog, the
// help window, the window itself. It never grows larger than the screen's
// free area.
class GraphWindow : public QDialog {
  Q_OBJECT

 public:
  GraphWindow(const GraphData& graph, RunState& run, QWidget* parent = nullptr);
  ~GraphWindow() override;

  const PlotTools& tools() const { return *tools_; }
  const GraphExporter& graphExport() const { return *exporter_; }
  PlotCanvas* canvas() const { return canvas_; }
  // The action of each command, in the table's order.
  const std::vector<QAction*>& actions() const { return actions_; }
  QAction* action(CommandId command) const;
  // The help, while it is open.
  QMessageBox* help() const;
  const ReadoutLine& readoutLine() const { return *readout_line_; }
  const ElidedLine& messageLine() const { return *message_line_; }

  // The status lines as they read now (whole, whatever fits).
  QString readoutText() const;
  QString pointerText() const;
  QString messageText() const;

  // Saves the graph (an image, or the points) under `path`, as the save
  // dialog would, and says how it went on the message line; false when it
  // could not.
  bool save(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildControls(QToolBar& toolbar, QDialogButtonBox& buttons);
  void layOut(QToolBar* toolbar, QDialogButtonBox* buttons);
  void pointer(const PointerEvent& event);
  void runCommand(CommandId command);
  void carryOut(ShellRequest request);
  void showOutcome(const ExportOutcome& outcome);
  // Shows what the tools say changed since they were last asked.
  void refresh();
  void refreshStatus();
  void refreshToolStates();
  void showHelp();

  RunState& run_;
  std::unique_ptr<PlotTools> tools_;
  std::unique_ptr<GraphExporter> exporter_;
  std::unique_ptr<ScreenFit> screen_fit_;
  PlotCanvas* canvas_ = nullptr;
  std::vector<QAction*> actions_;  // one for each command, in the table's order
  std::vector<QWidget*> buttons_;  // under the plot, from left to right
  QPointer<QMessageBox> help_;

  QWidget* plot_frame_ = nullptr;
  ReadoutLine* readout_line_ = nullptr;
  ElidedLine* message_line_ = nullptr;
};

}  // namespace potential
