// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/graph_window.hpp"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/window/box_zoom.hpp"
#include "app/graph_popup/window/marks.hpp"
#include "app/graph_popup/window/navigation.hpp"
#include "app/graph_popup/window/readout.hpp"
#include "app/graph_popup/window/status_lines.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// The plot in a frame that shows whether it has the keyboard's focus: a
// line in the highlight colour around the plot, outside it, so that no
// image of the plot carries the line.
class PlotFocusFrame : public QWidget {
 public:
  PlotFocusFrame(QWidget& plot, QWidget* parent) : QWidget(parent), plot_(plot) {
    auto* layout = new QVBoxLayout(this);
    const int margin = window_look::plot_focus_frame;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(&plot);
    plot.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      update();
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    if (!plot_.hasFocus()) {
      return;
    }
    QPainter painter(this);
    const double width = window_look::plot_focus_frame;
    QPen pen(palette().color(QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
  }

 private:
  QWidget& plot_;
};

}  // namespace

GraphWindow::GraphWindow(const GraphData& graph, WindowRun& run, QWidget* parent)
    : QDialog(parent),
      title_(QString::fromUtf8(graph.title.data(), static_cast<qsizetype>(graph.title.size()))),
      plot_(new QCustomPlot(this)),
      profile_(std::make_unique<ProfilePlot>(*plot_, graph)),
      box_zoom_(std::make_unique<BoxZoom>(*plot_)),
      navigation_(std::make_unique<Navigation>(*profile_)),
      readout_(std::make_unique<Readout>(*profile_)),
      marks_(std::make_unique<Marks>(*profile_)),
      export_(std::make_unique<GraphExport>(*this, *profile_, readout_->marker(), title_, run)) {
  // The log axes' labels are QCustomPlot's own, written in the plot's
  // locale: the C locale's, as every other number in the program.
  plot_->setLocale(QLocale::c());
  setWindowTitle(title_);
  setModal(true);
  setSizeGripEnabled(true);
  resize(window_look::initial_size);
  setMinimumSize(window_look::minimum_size);
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->setFocusPolicy(Qt::StrongFocus);
  plot_->installEventFilter(this);

  auto* toolbar = new QToolBar(this);
  auto* buttons = new QDialogButtonBox(this);
  commands_ = commandTable();
  buildControls(*toolbar, *buttons);
  layOut(toolbar, buttons);
  orderFocus(*toolbar);
  connectParts();
  readout_->refresh();
  refreshToolStates();
  plot_->setFocus();
}

GraphWindow::~GraphWindow() = default;

// An action for every command, with its keys and tooltip; a button for
// those that have one.
void GraphWindow::buildControls(QToolBar& toolbar, QDialogButtonBox& buttons) {
  toolbar.setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const Command& command : commands_) {
    auto* action = new QAction(command.text, this);
    action->setShortcuts(command.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(tooltip_of(command));
    action->setCheckable(static_cast<bool>(command.is_on));
    addAction(action);
    actions_.push_back(action);
    connect(action, &QAction::triggered, this, [this, &command] {
      beginAction();
      command.action();
      refreshToolStates();
    });
    switch (command.place) {
      case CommandPlace::toolbar_group:
        toolbar.addSeparator();
        [[fallthrough]];
      case CommandPlace::toolbar:
        toolbar.addAction(action);
        break;
      case CommandPlace::button:
      case CommandPlace::closing_button: {
        QPushButton* button = buttons.addButton(command.text, command.place == CommandPlace::button
                                                                  ? QDialogButtonBox::ActionRole
                                                                  : QDialogButtonBox::RejectRole);
        // No default button: Return and Space press the focused button, and
        // the window closes only by Esc, Close or the window manager.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setToolTip(action->toolTip());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons_.push_back(button);
        break;
      }
      case CommandPlace::keys_only:
        break;
    }
  }
}

void GraphWindow::layOut(QToolBar* toolbar, QDialogButtonBox* buttons) {
  plot_frame_ = new PlotFocusFrame(*plot_, this);
  readout_line_ = new ReadoutLine(this);
  message_line_ = new ElidedLine(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(window_look::content_margin, window_look::content_top_margin,
                             window_look::content_margin, window_look::content_margin);
  layout->setSpacing(window_look::row_spacing);
  layout->addWidget(toolbar);
  layout->addWidget(plot_frame_, 1);
  // The status lines, each one line high whatever they hold, so that what
  // they say never makes the plot jump.
  const int indent = window_look::status_line_indent;
  readout_line_->setContentsMargins(indent, 0, indent, 0);
  layout->addWidget(readout_line_);
  layout->addWidget(message_line_);
  layout->addWidget(buttons);
}

// Tab and Shift+Tab reach every toolbar button, the plot and the buttons
// under it, in the order they stand; a click on a button takes the focus
// too, so that Space then presses the button clicked last.
void GraphWindow::orderFocus(QToolBar& toolbar) {
  std::vector<QWidget*> order;
  for (QAction* action : toolbar.actions()) {
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action))) {
      order.push_back(button);
    }
  }
  // The button that opens the menu of what a narrow window's toolbar
  // cannot show.
  if (auto* more = toolbar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    order.push_back(more);
  }
  order.push_back(plot_);
  order.insert(order.end(), buttons_.begin(), buttons_.end());
  for (QWidget* widget : order) {
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

// Each part's change, connected to its refresh.
void GraphWindow::connectParts() {
  connect(navigation_.get(), &Navigation::viewChanged, this, [this] {
    readout_->refresh();
    marks_->refresh();
    refreshToolStates();
    refreshMessageLine();
  });
  connect(navigation_.get(), &Navigation::historyChanged, this, [this] {
    refreshToolStates();
    refreshMessageLine();
  });
  connect(readout_.get(), &Readout::changed, this, &GraphWindow::refreshReadoutLines);
  connect(readout_.get(), &Readout::cursorLeftView, navigation_.get(), &Navigation::bringIntoView);
  connect(marks_.get(), &Marks::changed, this, &GraphWindow::refreshMessageLine);
  connect(box_zoom_.get(), &BoxZoom::chosen, navigation_.get(), &Navigation::zoomToBox);
  connect(box_zoom_.get(), &BoxZoom::armedChanged, this, &GraphWindow::refreshToolStates);
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] {
    beginAction();
    navigation_->fitToData();
  });
}

QMessageBox* GraphWindow::help() const {
  return help_;
}

QString GraphWindow::readoutText() const {
  return readout_line_->sampleText();
}

QString GraphWindow::pointerText() const {
  return readout_line_->pointerText();
}

QString GraphWindow::messageText() const {
  return message_line_->text();
}

QString GraphWindow::helpText() const {
  const Gesture gestures[] = {
      {tr("Read a value"),
       tr("hover: the sample within %1 pixels is circled").arg(window_look::readout_reach)},
      {tr("Zoom"), tr("the wheel (over an axis: that axis only)")},
      {tr("Pan"), tr("drag")},
  };
  return help_text(gestures, commands_);
}

// Every command, click and wheel turn begins here: the last action's
// message has been read.
void GraphWindow::beginAction() {
  if (!message_.isEmpty()) {
    message_.clear();
    refreshMessageLine();
  }
}

void GraphWindow::showResult(const ExportResult& result) {
  message_ = result.message;
  refreshMessageLine();
}

void GraphWindow::refreshReadoutLines() {
  readout_line_->setTexts(
      readout_->sample() >= 0
          ? readout_->sampleText()
          : tr("%1: the controls").arg(helpKey().toString(QKeySequence::NativeText)),
      readout_->pointerText());
}

void GraphWindow::refreshToolStates() {
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    if (commands_[i].is_on) {
      actions_[i]->setChecked(commands_[i].is_on());
    }
    if (commands_[i].is_available) {
      actions_[i]->setEnabled(commands_[i].is_available());
    }
  }
}

// What the last action did, the marks' difference, and the samples a log
// scale leaves out.
void GraphWindow::refreshMessageLine() {
  QStringList parts;
  if (!message_.isEmpty()) {
    parts << message_;
  }
  if (const QString difference = marks_->differenceText(); !difference.isEmpty()) {
    parts << difference;
  }
  const int left_out = profile_->samplesLeftOut();
  const PlotView view = navigation_->view();
  if (left_out > 0 && (view.x.scale == Scale::log || view.y.scale == Scale::log)) {
    parts << (left_out == 1 ? tr("1 sample is left out: the log scale cannot show zero, negative "
                                 "or infinite values.")
                            : tr("%1 samples are left out: the log scale cannot show zero, "
                                 "negative or infinite values.")
                                  .arg(left_out));
  }
  message_line_->setText(parts.join(QStringLiteral("   ")));
}

bool GraphWindow::save(const QString& path) {
  const ExportResult result = export_->save(path);
  showResult(result);
  return result.done;
}

bool GraphWindow::letGo() {
  bool held = box_zoom_->cancel();
  held = navigation_->cancelDrag() || held;
  if (box_zoom_->armed()) {
    box_zoom_->setArmed(false);
    held = true;
  }
  if (help_ != nullptr) {
    help_->close();
    held = true;
  }
  return held;
}

void GraphWindow::closeUnlessBusy() {
  if (!letGo()) {
    reject();
  }
}

void GraphWindow::showHelp() {
  if (help_ != nullptr) {
    help_->raise();
    help_->activateWindow();
    return;
  }
  help_ = new QMessageBox(QMessageBox::Information, tr("Controls"), helpText(), QMessageBox::Close,
                          this);
  help_->setAttribute(Qt::WA_DeleteOnClose);
  help_->setModal(false);
  help_->show();
}

void GraphWindow::pinMark() {
  if (readout_->sample() < 0) {
    showResult({false, tr("No sample to mark: point at one, or step to it with Left and Right, "
                          "then press M.")});
    return;
  }
  marks_->toggle(readout_->sample());
}

void GraphWindow::setVisible(bool visible) {
  if (visible && !isVisible()) {
    fit_pending_ = true;
    fitToScreen();
  }
  QDialog::setVisible(visible);
}

// Once the window manager has framed the window, its frame is known: the
// window is fitted again, frame and all.
void GraphWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (fit_pending_ && frameGeometry() != geometry()) {
    fit_pending_ = false;
    fitToScreen();
  }
}

// The window within the screen's free area (less its frame), smaller than
// it was made if need be, and moved onto that area where it stands off it.
// Where the area is smaller than the controls need, the window still fits
// it, and one line says so.
void GraphWindow::fitToScreen() {
  const QScreen* on = screen();
  if (on == nullptr) {
    return;
  }
  const QRect room = on->availableGeometry();
  const QRect framed = frameGeometry();
  const QSize frame = framed.size() - size();
  const QSize space = (room.size() - frame).expandedTo(QSize(1, 1));
  setMinimumSize(window_look::minimum_size.boundedTo(space));
  if (width() > space.width() || height() > space.height()) {
    resize(size().boundedTo(space));
  }
  if (framed != geometry()) {
    const QRect now = frameGeometry();
    const int x =
        std::clamp(now.x(), room.left(), std::max(room.left(), room.right() + 1 - now.width()));
    const int y =
        std::clamp(now.y(), room.top(), std::max(room.top(), room.bottom() + 1 - now.height()));
    if (x != now.x() || y != now.y()) {
      move(x, y);
    }
  }
  const QSize needed = layout()->totalMinimumSize();
  if (!said_screen_too_small_ &&
      (needed.width() > space.width() || needed.height() > space.height())) {
    said_screen_too_small_ = true;
    std::fprintf(stderr,
                 "potential: the screen's free area of %dx%d is smaller than the graph window "
                 "needs (%dx%d): some of its controls are cut off; Esc closes it\n",
                 room.width(), room.height(), needed.width() + frame.width(),
                 needed.height() + frame.height());
    showResult({false, tr("The screen is too small for this window: some controls are cut off. "
                          "Esc closes it.")});
  }
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plot_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)) {
    beginAction();
    fit_pending_ = false;  // the person has the window now
  }
  return QDialog::eventFilter(watched, event);
}

// Return and Enter press the focused button, if any; never the window's
// close. Esc lets go of what is under way before it closes.
void GraphWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
      button->click();
    }
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    closeUnlessBusy();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace potential
