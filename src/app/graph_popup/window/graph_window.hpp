#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "app/graph_popup/window/view_history.hpp"

class QAction;
class QCPCurve;
class QCPItemTracer;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QRubberBand;

namespace potential {

class ProfilePlot;

// What the windows of one run share: how many there have been, so that each
// offers a file name of its own, and the folder an image was last saved to.
struct WindowRun {
  int graphs_shown = 0;
  QString last_save_folder;
};

// The graph popup's window: a modal dialog that plots the points joined in
// array order, with a toolbar and keys for the tools of a plot window
// (zoom, pan, a box zoom, back and forward through the views, log scales,
// the grid, a sample cursor, copy and save), a readout of the sample under
// the pointer and the pointer's own coordinates, and a line for what the
// last action did. The controls are listed in its help (F1).
class GraphWindow : public QDialog {
  Q_OBJECT

 public:
  GraphWindow(const QString& title, std::span<const double> x, std::span<const double> y,
              WindowRun& run, QWidget* parent = nullptr);
  ~GraphWindow() override;

  QCustomPlot* plot() const { return plot_; }
  QCPCurve* curve() const;
  PlotView view() const;
  const ViewHistory& history() const { return history_; }

  // The status lines: the sample read out (or a hint), the pointer's plot
  // coordinates (empty when it is not over the plot), and what the last
  // action did (kept until the next one), with a note of samples the log
  // scale leaves out.
  QString readoutText() const;
  QString pointerText() const;
  QString messageText() const;
  // The sample read out, or -1.
  int readoutSample() const { return readout_sample_; }
  QString helpText() const;

  // The sample drawn nearest to a point of the plot widget, if it is within
  // reach of it (window_look::readout_reach pixels) and inside the plot;
  // -1 otherwise.
  int nearestVisibleSample(const QPointF& position) const;

  // The window's commands, as its toolbar, keys and mouse give them.
  void fitToData();
  void goBack();
  void goForward();
  void zoomAboutCentre(double factor);  // > 1 zooms in
  void pan(double x_fraction, double y_fraction);
  void zoomToBox(const QRect& pixels);
  void setLogScale(Qt::Orientation axis, bool on);
  void setGridVisible(bool visible);
  void stepCursor(int steps);
  void cursorToEnd(bool last);
  void copyPoints();
  void copyImage();
  // Writes the graph in the format the name's extension asks for; false,
  // with the reason in the message line, when it could not.
  bool saveImage(const QString& path);
  // Where the save dialog starts: the folder last saved to in this run (the
  // home folder at first), and a name of this window's own.
  QString defaultSavePath() const;
  QString pointsText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildToolbar();
  void buildStatusAndButtons(QWidget* toolbar);
  QAction* addCommand(const QString& text, const QList<QKeySequence>& keys, const QString& tip,
                      std::function<void()> command);
  void showView(const PlotView& view);
  void settleView();
  void refreshReadout();
  void beginAction();
  void setMessage(const QString& message);
  void updateMessageLine();
  void updateToolStates();
  bool handleBoxEvent(QEvent* event);
  void askAndSaveImage();
  void showHelp();

  QString title_;
  WindowRun& run_;
  int graph_number_;
  QCustomPlot* plot_;
  std::unique_ptr<ProfilePlot> profile_;
  ViewHistory history_;
  QCPItemTracer* marker_ = nullptr;
  QRubberBand* box_ = nullptr;
  std::optional<QPoint> box_origin_;
  bool box_mode_ = false;
  bool settle_pending_ = false;
  Qt::MouseButtons buttons_down_;
  std::optional<QPointF> pointer_;
  int cursor_ = -1;
  int readout_sample_ = -1;
  QString message_;

  QLabel* readout_ = nullptr;
  QLabel* pointer_label_ = nullptr;
  QLabel* message_line_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
  QAction* box_tool_ = nullptr;
  QAction* log_x_ = nullptr;
  QAction* log_y_ = nullptr;
  QAction* grid_ = nullptr;
};

}  // namespace potential
