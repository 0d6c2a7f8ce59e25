#pragma once

#include <QDialog>
#include <QString>
#include <QVector>
#include <span>

class QCPCurve;
class QCPItemTracer;
class QCustomPlot;
class QLabel;
class QMouseEvent;

namespace potential {

// The graph popup's window: a modal dialog that plots the points joined in
// array order, with markers at the samples. Hovering reads out the nearest
// sample; the wheel zooms, dragging pans, a double-click or R fits the view
// to the data; Ctrl+C copies the points as text and Ctrl+S saves the graph.
class GraphWindow : public QDialog {
  Q_OBJECT

 public:
  GraphWindow(const QString& title, std::span<const double> x, std::span<const double> y,
              QWidget* parent = nullptr);

  QCustomPlot* plot() const { return plot_; }
  QCPCurve* curve() const { return curve_; }
  QString statusText() const;

  // The sample nearest to a point of the plot widget, measured on screen;
  // -1 when no sample is drawn.
  int nearestSample(const QPointF& position) const;
  // Marks a sample and reads it out in the status line, as hovering does.
  void showSample(int index);
  // The status line at rest: the window's controls.
  void showControls();

  QString pointsText() const;
  void copyPoints();
  // PDF when the name ends in .pdf, PNG otherwise; false when it failed.
  bool saveImage(const QString& path);
  void fitToData();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPlot(const QString& title);
  void buildControls();
  void followMouse(QMouseEvent* event);
  void askAndSaveImage();

  QVector<double> x_;
  QVector<double> y_;
  QString title_;
  QCustomPlot* plot_ = nullptr;
  QCPCurve* curve_ = nullptr;
  QCPItemTracer* marker_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace potential
