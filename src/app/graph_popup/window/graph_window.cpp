#include "app/graph_popup/window/graph_window.hpp"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/window/image_export.hpp"
#include "app/graph_popup/window/profile_plot.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// The window's controls, for its help and the toolbar's tips; the README
// lists the same.
struct Control {
  const char* what;
  const char* how;
};

const Control controls[] = {
    {"Read a value", "hover: the sample within 20 pixels is circled"},
    {"Step through the samples", "Left, Right; Home, End"},
    {"Zoom", "wheel (over an axis: that axis only); + and −"},
    {"Pan", "drag; Shift + arrow keys"},
    {"Zoom to a box", "right-drag, Ctrl + drag, or Z and drag; Esc cancels"},
    {"Back and forward through the views", "Backspace or Alt+Left; Alt+Right"},
    {"Fit the view to the data", "double-click, or R"},
    {"Log scale", "L: the value axis; K: the x axis"},
    {"Grid", "G"},
    {"Copy the points", "Ctrl+C"},
    {"Copy the image", "Ctrl+Shift+C"},
    {"Save the graph", "Ctrl+S: PNG, JPEG, PDF or SVG, by the name's extension"},
    {"These controls", "F1, or ?"},
    {"Close", "Esc"},
};

const char* const hint = "F1: the controls";

// A range scaled about its centre, or moved by a fraction of its width; on
// a log axis in decades.
void scale_range(double& lower, double& upper, double factor, bool log) {
  if (log) {
    const double centre = std::sqrt(lower) * std::sqrt(upper);
    const double half = std::pow(upper / lower, 0.5 / factor);
    lower = centre / half;
    upper = centre * half;
  } else {
    const double centre = lower / 2 + upper / 2;
    const double half = (upper / 2 - lower / 2) / factor;
    lower = centre - half;
    upper = centre + half;
  }
}

void shift_range(double& lower, double& upper, double fraction, bool log) {
  if (log) {
    const double by = std::pow(upper / lower, fraction);
    lower *= by;
    upper *= by;
  } else {
    const double by = (upper - lower) * fraction;
    lower += by;
    upper += by;
  }
}

// The range moved, its width kept, so that `at` is at its centre.
void centre_range(double& lower, double& upper, double at, bool log) {
  if (log) {
    const double half = std::sqrt(upper / lower);
    lower = at / half;
    upper = at * half;
  } else {
    const double half = upper / 2 - lower / 2;
    lower = at - half;
    upper = at + half;
  }
}

}  // namespace

GraphWindow::GraphWindow(const QString& title, std::span<const double> x, std::span<const double> y,
                         WindowRun& run, QWidget* parent)
    : QDialog(parent),
      title_(title),
      run_(run),
      graph_number_(++run.graphs_shown),
      plot_(new QCustomPlot(this)),
      profile_(std::make_unique<ProfilePlot>(*plot_, title, x, y)),
      history_(profile_->fittedView(false, false)) {
  setWindowTitle(title);
  setModal(true);
  setSizeGripEnabled(true);
  resize(window_look::initial_size);
  setMinimumSize(window_look::minimum_size);

  plot_->setMouseTracking(true);
  plot_->installEventFilter(this);
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  marker_ = new QCPItemTracer(plot_);
  marker_->setStyle(QCPItemTracer::tsCircle);
  marker_->setPen(QPen(window_look::readout_colour, window_look::readout_marker_outline));
  marker_->setBrush(Qt::NoBrush);
  marker_->setSize(window_look::readout_marker_size);
  marker_->setVisible(false);
  box_ = new QRubberBand(QRubberBand::Rectangle, plot_);

  buildToolbar();

  // The first view is the data, fitted; what QCustomPlot made of it starts
  // the history.
  profile_->show(history_.current());
  history_ = ViewHistory(profile_->view());
  connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { settleView(); });
  connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { settleView(); });
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] {
    beginAction();
    fitToData();
  });
  refreshReadout();
  updateToolStates();
}

GraphWindow::~GraphWindow() = default;

QAction* GraphWindow::addCommand(const QString& text, const QList<QKeySequence>& keys,
                                 const QString& tip, std::function<void()> command) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  action->setToolTip(tip);
  addAction(action);
  connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
    beginAction();
    command();
  });
  return action;
}

void GraphWindow::buildToolbar() {
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  back_ = addCommand(tr("Back"), {Qt::Key_Backspace, QKeySequence(Qt::ALT | Qt::Key_Left)},
                     tr("The view before (Backspace, Alt+Left)"), [this] { goBack(); });
  forward_ = addCommand(tr("Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right)},
                        tr("The view after (Alt+Right)"), [this] { goForward(); });
  QAction* fit =
      addCommand(tr("Fit"), {Qt::Key_R}, tr("Fit the view to the data (R, double-click)"),
                 [this] { fitToData(); });
  box_tool_ =
      addCommand(tr("Box"), {Qt::Key_Z}, tr("Drag a box to zoom to (Z; or right-drag, Ctrl+drag)"),
                 [this] { box_mode_ = box_tool_->isChecked(); });
  log_x_ = addCommand(tr("Log x"), {Qt::Key_K}, tr("Logarithmic x axis (K)"),
                      [this] { setLogScale(Qt::Horizontal, log_x_->isChecked()); });
  log_y_ = addCommand(tr("Log y"), {Qt::Key_L}, tr("Logarithmic value axis (L)"),
                      [this] { setLogScale(Qt::Vertical, log_y_->isChecked()); });
  grid_ = addCommand(tr("Grid"), {Qt::Key_G}, tr("Show the grid (G)"),
                     [this] { setGridVisible(grid_->isChecked()); });
  for (QAction* toggle : {box_tool_, log_x_, log_y_, grid_}) {
    toggle->setCheckable(true);
  }
  QAction* copy_image =
      addCommand(tr("Copy image"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
                 tr("Copy the graph as an image (Ctrl+Shift+C)"), [this] { copyImage(); });
  QAction* help = addCommand(tr("Help"), {Qt::Key_F1, Qt::Key_Question}, tr("The controls (F1, ?)"),
                             [this] { showHelp(); });
  toolbar->addActions({back_, forward_, fit});
  toolbar->addSeparator();
  toolbar->addActions({box_tool_, log_x_, log_y_, grid_});
  toolbar->addSeparator();
  toolbar->addActions({copy_image, help});

  // Keys without a button of their own.
  const double zoom = window_look::key_zoom_factor;
  const double step = window_look::key_pan_fraction;
  addCommand(tr("Zoom in"), {Qt::Key_Plus, Qt::Key_Equal}, QString(),
             [this, zoom] { zoomAboutCentre(zoom); });
  addCommand(tr("Zoom out"), {Qt::Key_Minus}, QString(),
             [this, zoom] { zoomAboutCentre(1 / zoom); });
  addCommand(tr("Pan left"), {QKeySequence(Qt::SHIFT | Qt::Key_Left)}, QString(),
             [this, step] { pan(-step, 0); });
  addCommand(tr("Pan right"), {QKeySequence(Qt::SHIFT | Qt::Key_Right)}, QString(),
             [this, step] { pan(step, 0); });
  addCommand(tr("Pan up"), {QKeySequence(Qt::SHIFT | Qt::Key_Up)}, QString(),
             [this, step] { pan(0, step); });
  addCommand(tr("Pan down"), {QKeySequence(Qt::SHIFT | Qt::Key_Down)}, QString(),
             [this, step] { pan(0, -step); });
  addCommand(tr("Previous sample"), {Qt::Key_Left}, QString(), [this] { stepCursor(-1); });
  addCommand(tr("Next sample"), {Qt::Key_Right}, QString(), [this] { stepCursor(1); });
  addCommand(tr("First sample"), {Qt::Key_Home}, QString(), [this] { cursorToEnd(false); });
  addCommand(tr("Last sample"), {Qt::Key_End}, QString(), [this] { cursorToEnd(true); });
  buildStatusAndButtons(toolbar);
}

void GraphWindow::buildStatusAndButtons(QWidget* toolbar) {
  readout_ = new QLabel(this);
  readout_->setTextFormat(Qt::PlainText);
  pointer_label_ = new QLabel(this);
  pointer_label_->setTextFormat(Qt::PlainText);
  pointer_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  message_line_ = new QLabel(this);
  message_line_->setTextFormat(Qt::PlainText);
  message_line_->setWordWrap(true);
  // Always there, empty or not, so that a message does not make the plot
  // jump.
  message_line_->setMinimumHeight(message_line_->fontMetrics().height());

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton(tr("Copy points"), QDialogButtonBox::ActionRole);
  QPushButton* save = buttons->addButton(tr("Save image…"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
  // No default button: Return and Space press the focused button, and the
  // window closes only by Esc, Close or the window manager.
  for (QPushButton* button : {copy, save, close}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  copy->setToolTip(tr("One line per point, x and y separated by a tab (Ctrl+C)"));
  save->setToolTip(tr("PNG, JPEG, PDF or SVG, by the name's extension (Ctrl+S)"));
  connect(copy, &QPushButton::clicked, this, [this] {
    beginAction();
    copyPoints();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    beginAction();
    askAndSaveImage();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  addCommand(tr("Copy points"), {QKeySequence::Copy}, QString(), [this] { copyPoints(); });
  addCommand(tr("Save image"), {QKeySequence::Save}, QString(), [this] { askAndSaveImage(); });

  auto* status = new QHBoxLayout;
  status->setContentsMargins(6, 0, 6, 0);
  status->addWidget(readout_, 1);
  status->addWidget(pointer_label_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 8);
  layout->setSpacing(4);
  layout->addWidget(toolbar);
  layout->addWidget(plot_, 1);
  layout->addLayout(status);
  layout->addWidget(message_line_);
  layout->addWidget(buttons);
}

QCPCurve* GraphWindow::curve() const {
  return profile_->curve();
}

PlotView GraphWindow::view() const {
  return profile_->view();
}

QString GraphWindow::readoutText() const {
  return readout_->text();
}

QString GraphWindow::pointerText() const {
  return pointer_label_->text();
}

QString GraphWindow::messageText() const {
  return message_line_->text();
}

QString GraphWindow::helpText() const {
  QString text;
  for (const Control& control : controls) {
    text += QStringLiteral("%1: %2\n").arg(tr(control.what), tr(control.how));
  }
  return text;
}

// Every command begins here: the last action's message has been read.
void GraphWindow::beginAction() {
  if (!message_.isEmpty()) {
    message_.clear();
    updateMessageLine();
  }
}

void GraphWindow::setMessage(const QString& message) {
  message_ = message;
  updateMessageLine();
}

void GraphWindow::updateMessageLine() {
  QStringList parts;
  if (!message_.isEmpty()) {
    parts << message_;
  }
  const int left_out = profile_->samplesLeftOut();
  if (left_out > 0 && (profile_->view().x_log || profile_->view().y_log)) {
    parts << (left_out == 1 ? tr("1 sample is left out: the log scale cannot show zero, negative "
                                 "or infinite values.")
                            : tr("%1 samples are left out: the log scale cannot show zero, "
                                 "negative or infinite values.")
                                  .arg(left_out));
  }
  message_line_->setText(parts.join(QStringLiteral("  ")));
}

void GraphWindow::updateToolStates() {
  back_->setEnabled(history_.canGoBack());
  forward_->setEnabled(history_.canGoForward());
  const PlotView now = profile_->view();
  log_x_->setChecked(now.x_log);
  log_y_->setChecked(now.y_log);
  grid_->setChecked(profile_->gridVisible());
  box_tool_->setChecked(box_mode_);
}

// --- The view ---------------------------------------------------------

void GraphWindow::showView(const PlotView& view) {
  profile_->show(view);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Called on every change of range. The readout follows at once; the
// history takes the view once it has settled: after the event that changed
// it (a wheel turn, a key, a fit changes both axes in one go), and not
// while a mouse button is down (a drag is one step, taken at its end).
void GraphWindow::settleView() {
  refreshReadout();
  if (settle_pending_) {
    return;
  }
  settle_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    settle_pending_ = false;
    if (buttons_down_ != Qt::NoButton) {
      return;
    }
    history_.record(profile_->view());
    updateToolStates();
    updateMessageLine();
  });
}

void GraphWindow::fitToData() {
  showView(profile_->fittedView());
}

void GraphWindow::goBack() {
  if (history_.canGoBack()) {
    showView(history_.back());
    updateToolStates();
  }
}

void GraphWindow::goForward() {
  if (history_.canGoForward()) {
    showView(history_.forward());
    updateToolStates();
  }
}

void GraphWindow::zoomAboutCentre(double factor) {
  PlotView view = profile_->view();
  scale_range(view.x_lower, view.x_upper, factor, view.x_log);
  scale_range(view.y_lower, view.y_upper, factor, view.y_log);
  showView(view);
}

void GraphWindow::pan(double x_fraction, double y_fraction) {
  PlotView view = profile_->view();
  shift_range(view.x_lower, view.x_upper, x_fraction, view.x_log);
  shift_range(view.y_lower, view.y_upper, y_fraction, view.y_log);
  showView(view);
}

void GraphWindow::zoomToBox(const QRect& pixels) {
  const QRect box = pixels.normalized();
  if (box.width() < window_look::smallest_zoom_box ||
      box.height() < window_look::smallest_zoom_box) {
    return;
  }
  PlotView view = profile_->view();
  const double x1 = plot_->xAxis->pixelToCoord(box.left());
  const double x2 = plot_->xAxis->pixelToCoord(box.right());
  const double y1 = plot_->yAxis->pixelToCoord(box.bottom());
  const double y2 = plot_->yAxis->pixelToCoord(box.top());
  view.x_lower = std::min(x1, x2);
  view.x_upper = std::max(x1, x2);
  view.y_lower = std::min(y1, y2);
  view.y_upper = std::max(y1, y2);
  showView(view);
}

// The axis switched is fitted to the data on its new scale; the other
// keeps its range.
void GraphWindow::setLogScale(Qt::Orientation axis, bool on) {
  PlotView view = profile_->view();
  const bool x_log = axis == Qt::Horizontal ? on : view.x_log;
  const bool y_log = axis == Qt::Vertical ? on : view.y_log;
  const PlotView fitted = profile_->fittedView(x_log, y_log);
  if (axis == Qt::Horizontal) {
    view.x_lower = fitted.x_lower;
    view.x_upper = fitted.x_upper;
    view.x_log = on;
  } else {
    view.y_lower = fitted.y_lower;
    view.y_upper = fitted.y_upper;
    view.y_log = on;
  }
  showView(view);
  updateToolStates();
  updateMessageLine();
}

void GraphWindow::setGridVisible(bool visible) {
  profile_->setGridVisible(visible);
  updateToolStates();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// --- The readout and the sample cursor ---------------------------------

int GraphWindow::nearestVisibleSample(const QPointF& position) const {
  // In doubles: far outside the view a sample's pixel is beyond any int.
  const QRectF inside(plot_->axisRect()->rect());
  const double reach = window_look::readout_reach * window_look::readout_reach;
  int nearest = -1;
  double nearest_distance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < profile_->x().size(); ++i) {
    if (!profile_->drawn(i)) {
      continue;
    }
    const QPointF at(plot_->xAxis->coordToPixel(profile_->x()[i]),
                     plot_->yAxis->coordToPixel(profile_->y()[i]));
    if (!inside.contains(at)) {
      continue;
    }
    const double dx = at.x() - position.x();
    const double dy = at.y() - position.y();
    const double distance = dx * dx + dy * dy;
    if (distance <= reach && distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// The readout names the cursor's sample when the keys moved it last, else
// the sample within reach of the pointer; the pointer's coordinates stand
// beside it whenever it is over the plot.
void GraphWindow::refreshReadout() {
  const int shown = cursor_ >= 0 ? cursor_ : pointer_ ? nearestVisibleSample(*pointer_) : -1;
  readout_sample_ = shown;
  if (shown >= 0) {
    const double x = profile_->x()[shown];
    const double y = profile_->y()[shown];
    marker_->position->setCoords(x, y);
    readout_->setText(QString::fromStdString(sample_readout(shown, x, y)));
  } else {
    readout_->setText(tr(hint));
  }
  marker_->setVisible(shown >= 0);
  if (pointer_) {
    pointer_label_->setText(QString::fromStdString(pointer_readout(
        plot_->xAxis->pixelToCoord(pointer_->x()), plot_->yAxis->pixelToCoord(pointer_->y()))));
  } else {
    pointer_label_->clear();
  }
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void GraphWindow::stepCursor(int steps) {
  const int count = static_cast<int>(profile_->x().size());
  int at = cursor_ >= 0 ? cursor_ : readout_sample_;
  if (at < 0) {
    at = steps > 0 ? -1 : count;
  }
  const int direction = steps > 0 ? 1 : -1;
  for (int remaining = std::abs(steps); remaining > 0;) {
    const int next = at + direction;
    if (next < 0 || next >= count) {
      break;
    }
    at = next;
    if (profile_->drawn(at)) {
      --remaining;
    }
  }
  if (!profile_->drawn(at)) {
    return;  // nothing drawn in that direction
  }
  cursor_ = at;
  // The view follows a cursor that leaves it: centred on the sample.
  PlotView view = profile_->view();
  if (!plot_->xAxis->range().contains(profile_->x()[at])) {
    centre_range(view.x_lower, view.x_upper, profile_->x()[at], view.x_log);
  }
  if (!plot_->yAxis->range().contains(profile_->y()[at])) {
    centre_range(view.y_lower, view.y_upper, profile_->y()[at], view.y_log);
  }
  if (view != profile_->view()) {
    showView(view);
  }
  refreshReadout();
}

void GraphWindow::cursorToEnd(bool last) {
  cursor_ = -1;
  readout_sample_ = -1;
  stepCursor(last ? -1 : 1);
}

// --- Mouse and keys ---------------------------------------------------

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != plot_) {
    return QDialog::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      buttons_down_ = mouse->buttons();
      if (event->type() == QEvent::MouseButtonPress) {
        beginAction();
      }
      if (event->type() == QEvent::MouseMove) {
        pointer_ = mouse->position();
        cursor_ = -1;  // the pointer reads out again
      }
      const bool consumed = handleBoxEvent(event);
      if (event->type() == QEvent::MouseMove) {
        refreshReadout();
      }
      if (event->type() == QEvent::MouseButtonRelease) {
        settleView();  // the end of a drag
      }
      return consumed;
    }
    case QEvent::Wheel:
      beginAction();
      break;
    case QEvent::Leave:
      pointer_.reset();
      refreshReadout();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// The zoom box: drawn from a right-button press, a Ctrl + left press, or a
// left press with the box tool on, to the release. Its events are not the
// plot's to pan with.
bool GraphWindow::handleBoxEvent(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  if (event->type() == QEvent::MouseButtonPress) {
    const bool box_press = mouse->button() == Qt::RightButton ||
                           (mouse->button() == Qt::LeftButton &&
                            (box_mode_ || (mouse->modifiers() & Qt::ControlModifier)));
    if (!box_press) {
      return false;
    }
    box_origin_ = at;
    box_->setGeometry(QRect(at, QSize()));
    box_->show();
    return true;
  }
  if (!box_origin_) {
    return false;
  }
  if (event->type() == QEvent::MouseMove) {
    box_->setGeometry(QRect(*box_origin_, at).normalized());
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const QRect box = QRect(*box_origin_, at).normalized();
    box_origin_.reset();
    box_->hide();
    zoomToBox(box);
    return true;
  }
  return false;
}

void GraphWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      if (box_origin_) {
        // Escape during a drag lets go of the box, not of the window.
        box_origin_.reset();
        box_->hide();
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The focused button, if any; never the window's close.
      if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
        button->click();
      }
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

// --- Copy and save ----------------------------------------------------

QString GraphWindow::pointsText() const {
  return QString::fromStdString(
      points_as_text(std::span<const double>(profile_->x().data(), profile_->x().size()),
                     std::span<const double>(profile_->y().data(), profile_->y().size())));
}

void GraphWindow::copyPoints() {
  QGuiApplication::clipboard()->setText(pointsText());
  setMessage(tr("Copied %1 points to the clipboard: one line per point, x and y separated by a "
                "tab.")
                 .arg(profile_->x().size()));
}

void GraphWindow::copyImage() {
  const bool marked = marker_->visible();
  marker_->setVisible(false);
  const QImage image = plot_image(*plot_, window_look::saved_image_scale * devicePixelRatioF());
  marker_->setVisible(marked);
  QGuiApplication::clipboard()->setImage(image);
  setMessage(tr("Copied the graph to the clipboard as an image of %1 × %2 pixels.")
                 .arg(image.width())
                 .arg(image.height()));
}

bool GraphWindow::saveImage(const QString& path) {
  const bool marked = marker_->visible();
  marker_->setVisible(false);
  const SaveResult result =
      save_plot_image(*plot_, path, window_look::saved_image_scale * devicePixelRatioF(), title_);
  marker_->setVisible(marked);
  const QString shown = QDir::toNativeSeparators(path);
  if (result.saved) {
    run_.last_save_folder = QFileInfo(path).absolutePath();
    setMessage(tr("Saved %1").arg(shown));
  } else {
    setMessage(tr("Could not save %1: %2").arg(shown, result.error));
  }
  return result.saved;
}

QString GraphWindow::defaultSavePath() const {
  const QString folder = run_.last_save_folder.isEmpty() ? QDir::homePath() : run_.last_save_folder;
  return QDir(folder).filePath(default_image_name(title_, graph_number_));
}

void GraphWindow::askAndSaveImage() {
  const QStringList filters = image_filters();
  QString chosen_filter = filters.first();
  QString path = QFileDialog::getSaveFileName(this, tr("Save graph"), defaultSavePath(),
                                              filters.join(QStringLiteral(";;")), &chosen_filter);
  if (path.isEmpty()) {
    return;
  }
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QLatin1Char('.') + suffix_for_filter(chosen_filter);
  }
  saveImage(path);
}

void GraphWindow::showHelp() {
  auto* help = new QMessageBox(QMessageBox::Information, tr("Controls"), helpText(),
                               QMessageBox::Close, this);
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->setModal(false);
  help->show();
}

}  // namespace potential
