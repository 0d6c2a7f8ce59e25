#include "app/graph_popup/window/graph_window.hpp"

#include <qcustomplot.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/plotting/plot_range.hpp"
#include "app/graph_popup/plotting/round_ticks.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

const char* const controls_text =
    "Hover: values  ·  Wheel: zoom  ·  Drag: pan  ·  Double-click or R: fit  ·  "
    "Ctrl+C: copy  ·  Ctrl+S: save  ·  Esc: close";

// Ticks at the same round values as the text graph's: steps of 1, 2 or 5
// times a power of ten.
class RoundTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    step_ = round_tick_step(range.lower, range.upper, window_look::max_ticks);
    return step_;
  }
  // Labelled as the text graph labels them, with the digits the step needs.
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return QString::fromStdString(tick_label(tick, step_));
  }

 private:
  double step_ = 1.0;
};

// QCustomPlot draws ranges that lie within ±1e250 and are wider than 1e-280
// (QCPRange::maxRange and minRange), and ignores any other. Data beyond
// those bounds get the nearest range it can draw: clamped to the bounds,
// widened about its centre, or, where the upper end is too many decades
// above a positive lower one, reaching down to zero.
QCPRange drawable_range(PlotRange range) {
  const double limit = QCPRange::maxRange / 2;
  const double least = QCPRange::minRange * 16;
  double lower = std::clamp(range.lower, -limit, limit);
  double upper = std::clamp(range.upper, -limit, limit);
  if (!(upper - lower > least)) {
    const double centre = lower / 2 + upper / 2;
    lower = centre - least;
    upper = centre + least;
  }
  if (!QCPRange::validRange(lower, upper)) {
    lower = std::min(lower, 0.0);
    upper = std::max(upper, 0.0);
  }
  return QCPRange(lower, upper);
}

// The points as the curve draws them: a value that is not finite becomes
// NaN, which QCustomPlot leaves out and where it breaks the line.
QVector<double> drawable_values(const QVector<double>& values) {
  QVector<double> drawable = values;
  for (double& value : drawable) {
    if (!std::isfinite(value)) {
      value = std::numeric_limits<double>::quiet_NaN();
    }
  }
  return drawable;
}

void style_axis(QCPAxis* axis) {
  axis->setTicker(QSharedPointer<RoundTicker>::create());
  axis->grid()->setPen(QPen(window_look::grid_colour, 1, Qt::SolidLine));
  axis->grid()->setZeroLinePen(
      QPen(window_look::grid_colour.darker(window_look::grid_zero_line_darker), 1, Qt::SolidLine));
  axis->grid()->setSubGridVisible(false);
  axis->setTickLengthOut(window_look::tick_length_out);
}

}  // namespace

GraphWindow::GraphWindow(const QString& title, std::span<const double> x, std::span<const double> y,
                         QWidget* parent)
    : QDialog(parent), x_(x.begin(), x.end()), y_(y.begin(), y.end()), title_(title) {
  setWindowTitle(title);
  setModal(true);
  setSizeGripEnabled(true);
  resize(window_look::initial_size);
  setMinimumSize(window_look::minimum_size);

  buildPlot(title);
  buildControls();
  fitToData();
  showControls();
}

void GraphWindow::buildPlot(const QString& title) {
  plot_ = new QCustomPlot(this);
  plot_->setMouseTracking(true);
  plot_->installEventFilter(this);
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

  // The title stands above the plot as well, so saved images carry it.
  plot_->plotLayout()->insertRow(0);
  QFont title_font = font();
  title_font.setPointSizeF(title_font.pointSizeF() * window_look::title_font_scale);
  title_font.setBold(true);
  plot_->plotLayout()->addElement(0, 0, new QCPTextElement(plot_, title, title_font));

  style_axis(plot_->xAxis);
  style_axis(plot_->yAxis);

  // A QCPCurve joins its points in the order given; a QCPGraph would sort
  // them by x.
  curve_ = new QCPCurve(plot_->xAxis, plot_->yAxis);
  curve_->setData(drawable_values(x_), drawable_values(y_));
  curve_->setPen(QPen(window_look::curve_colour, window_look::curve_width));
  // Markers only where they can be told apart; thousands would hide the
  // line and slow every redraw.
  if (x_.size() <= window_look::max_marked_samples) {
    curve_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle,
                        QPen(window_look::curve_colour, window_look::sample_marker_outline),
                        QBrush(Qt::white), window_look::sample_marker_size));
  } else {
    // A smooth wide line costs the painter a stroke per segment; for this
    // many points a plain one-pixel line draws in a fraction of the time.
    curve_->setPen(QPen(window_look::curve_colour, 0));
    curve_->setAntialiased(false);
  }

  marker_ = new QCPItemTracer(plot_);
  marker_->setStyle(QCPItemTracer::tsCircle);
  marker_->setPen(QPen(window_look::readout_colour, window_look::readout_marker_outline));
  marker_->setBrush(Qt::NoBrush);
  marker_->setSize(window_look::readout_marker_size);
  marker_->setVisible(false);

  connect(plot_, &QCustomPlot::mouseMove, this, &GraphWindow::followMouse);
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { fitToData(); });
}

void GraphWindow::buildControls() {
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setContentsMargins(6, 2, 6, 2);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton(tr("Copy points"), QDialogButtonBox::ActionRole);
  QPushButton* save = buttons->addButton(tr("Save image…"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
  copy->setAutoDefault(false);
  save->setAutoDefault(false);
  close->setDefault(true);
  connect(copy, &QPushButton::clicked, this, &GraphWindow::copyPoints);
  connect(save, &QPushButton::clicked, this, &GraphWindow::askAndSaveImage);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  new QShortcut(QKeySequence::Copy, this, [this] { copyPoints(); });
  new QShortcut(QKeySequence::Save, this, [this] { askAndSaveImage(); });
  new QShortcut(QKeySequence(Qt::Key_R), this, [this] { fitToData(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(4);
  layout->addWidget(plot_, 1);
  layout->addWidget(status_);
  layout->addWidget(buttons);
}

QString GraphWindow::statusText() const {
  return status_->text();
}

void GraphWindow::showControls() {
  marker_->setVisible(false);
  status_->setText(QString::fromUtf8(controls_text));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

int GraphWindow::nearestSample(const QPointF& position) const {
  int nearest = -1;
  double nearest_distance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < x_.size(); ++i) {
    const double dx = plot_->xAxis->coordToPixel(x_[i]) - position.x();
    const double dy = plot_->yAxis->coordToPixel(y_[i]) - position.y();
    const double distance = dx * dx + dy * dy;
    if (std::isfinite(distance) && distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

void GraphWindow::showSample(int index) {
  if (index < 0 || index >= x_.size()) {
    showControls();
    return;
  }
  marker_->position->setCoords(x_[index], y_[index]);
  marker_->setVisible(true);
  status_->setText(QString::fromStdString(sample_readout(index, x_[index], y_[index])));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void GraphWindow::followMouse(QMouseEvent* event) {
  showSample(nearestSample(event->position()));
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plot_ && event->type() == QEvent::Leave) {
    showControls();
  }
  return QDialog::eventFilter(watched, event);
}

QString GraphWindow::pointsText() const {
  return QString::fromStdString(points_as_text(std::span<const double>(x_.data(), x_.size()),
                                               std::span<const double>(y_.data(), y_.size())));
}

void GraphWindow::copyPoints() {
  QGuiApplication::clipboard()->setText(pointsText());
  status_->setText(tr("Copied %1 points to the clipboard: one line per point, x and y "
                      "separated by a tab.")
                       .arg(x_.size()));
}

bool GraphWindow::saveImage(const QString& path) {
  const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
  marker_->setVisible(false);
  const bool saved =
      pdf ? plot_->savePdf(path) : plot_->savePng(path, 0, 0, window_look::saved_image_scale);
  status_->setText(saved ? tr("Saved %1").arg(QDir::toNativeSeparators(path))
                         : tr("Could not save %1").arg(QDir::toNativeSeparators(path)));
  return saved;
}

void GraphWindow::askAndSaveImage() {
  const QString png_filter = tr("PNG image (*.png)");
  const QString pdf_filter = tr("PDF document (*.pdf)");
  QString chosen_filter = png_filter;
  QString path =
      QFileDialog::getSaveFileName(this, tr("Save graph"), QDir::home().filePath(title_ + ".png"),
                                   png_filter + ";;" + pdf_filter, &chosen_filter);
  if (path.isEmpty()) {
    return;
  }
  if (QFileInfo(path).suffix().isEmpty()) {
    path += chosen_filter == pdf_filter ? ".pdf" : ".png";
  }
  saveImage(path);
}

void GraphWindow::fitToData() {
  const PlotRange x_range =
      padded_range(std::span<const double>(x_.data(), x_.size()), axis_margin);
  const PlotRange y_range =
      padded_range(std::span<const double>(y_.data(), y_.size()), axis_margin);
  plot_->xAxis->setRange(drawable_range(x_range));
  plot_->yAxis->setRange(drawable_range(y_range));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace potential
