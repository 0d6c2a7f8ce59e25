// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/graph_window.hpp"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/window/box_zoom.hpp"
#include "app/graph_popup/window/focus.hpp"
#include "app/graph_popup/window/marks.hpp"
#include "app/graph_popup/window/navigation.hpp"
#include "app/graph_popup/window/readout.hpp"
#include "app/graph_popup/window/screen_fit.hpp"
#include "app/graph_popup/window/status_lines.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

GraphWindow::GraphWindow(const GraphData& graph, WindowRun& run, QWidget* parent)
    : QDialog(parent),
      title_(QString::fromUtf8(graph.title.data(), static_cast<qsizetype>(graph.title.size()))),
      plot_(new QCustomPlot(this)),
      profile_(std::make_unique<ProfilePlot>(*plot_, graph)),
      box_zoom_(std::make_unique<BoxZoom>(*plot_)),
      navigation_(std::make_unique<Navigation>(*profile_)),
      readout_(std::make_unique<Readout>(*profile_)),
      marks_(std::make_unique<Marks>(*profile_)),
      export_(std::make_unique<GraphExport>(*this, *profile_, readout_->marker(), title_, run)),
      screen_fit_(std::make_unique<ScreenFit>(*this, window_look::minimum_size)) {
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
  order_focus(*toolbar, *plot_, buttons_);
  connectParts();
  readout_->refresh();
  refreshToolStates();
  plot_->setFocus();
}

GraphWindow::~GraphWindow() = default;

// An action for every command, with its keys and tooltip; a button for
// those that have one. Every command begins and ends here.
void GraphWindow::buildControls(QToolBar& toolbar, QDialogButtonBox& buttons) {
  CommandControls made =
      make_command_controls(*this, commands_, toolbar, buttons, [this](const Command& command) {
        beginAction();
        command.action();
        refreshToolStates();
      });
  actions_ = std::move(made.actions);
  buttons_ = std::move(made.buttons);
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
  connect(screen_fit_.get(), &ScreenFit::tooSmall, this, [this] {
    showResult({false, tr("The screen is too small for this window: some controls are cut off. "
                          "Esc closes it.")});
  });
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

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plot_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)) {
    beginAction();
    screen_fit_->release();  // the person has the window now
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
