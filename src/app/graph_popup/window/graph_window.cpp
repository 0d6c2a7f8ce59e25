// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/graph_window.hpp"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/window/box_zoom.hpp"
#include "app/graph_popup/window/navigation.hpp"
#include "app/graph_popup/window/readout.hpp"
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
  plot_->installEventFilter(this);

  auto* toolbar = new QToolBar(this);
  auto* buttons = new QDialogButtonBox(this);
  commands_ = commandTable();
  buildControls(*toolbar, *buttons);
  layOut(toolbar, buttons);
  connectParts();
  readout_->refresh();
  refreshToolStates();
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
        break;
      }
      case CommandPlace::keys_only:
        break;
    }
  }
}

void GraphWindow::layOut(QToolBar* toolbar, QDialogButtonBox* buttons) {
  readout_line_ = new QLabel(this);
  readout_line_->setTextFormat(Qt::PlainText);
  pointer_line_ = new QLabel(this);
  pointer_line_->setTextFormat(Qt::PlainText);
  pointer_line_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  message_line_ = new QLabel(this);
  message_line_->setTextFormat(Qt::PlainText);
  message_line_->setWordWrap(true);
  // Always there, empty or not, so that a message does not make the plot
  // jump.
  message_line_->setMinimumHeight(message_line_->fontMetrics().height());

  auto* status = new QHBoxLayout;
  status->setContentsMargins(window_look::status_line_indent, 0, window_look::status_line_indent,
                             0);
  status->addWidget(readout_line_, 1);
  status->addWidget(pointer_line_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(window_look::content_margin, window_look::content_top_margin,
                             window_look::content_margin, window_look::content_margin);
  layout->setSpacing(window_look::row_spacing);
  layout->addWidget(toolbar);
  layout->addWidget(plot_, 1);
  layout->addLayout(status);
  layout->addWidget(message_line_);
  layout->addWidget(buttons);
}

// Each part's change, connected to its refresh.
void GraphWindow::connectParts() {
  connect(navigation_.get(), &Navigation::viewChanged, this, [this] {
    readout_->refresh();
    refreshToolStates();
    refreshMessageLine();
  });
  connect(navigation_.get(), &Navigation::historyChanged, this, [this] {
    refreshToolStates();
    refreshMessageLine();
  });
  connect(readout_.get(), &Readout::changed, this, &GraphWindow::refreshReadoutLines);
  connect(readout_.get(), &Readout::cursorLeftView, navigation_.get(), &Navigation::bringIntoView);
  connect(box_zoom_.get(), &BoxZoom::chosen, navigation_.get(), &Navigation::zoomToBox);
  connect(box_zoom_.get(), &BoxZoom::armedChanged, this, &GraphWindow::refreshToolStates);
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] {
    beginAction();
    navigation_->fitToData();
  });
}

QString GraphWindow::readoutText() const {
  return readout_line_->text();
}

QString GraphWindow::pointerText() const {
  return pointer_line_->text();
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
  readout_line_->setText(
      readout_->sample() >= 0
          ? readout_->sampleText()
          : tr("%1: the controls").arg(helpKey().toString(QKeySequence::NativeText)));
  pointer_line_->setText(readout_->pointerText());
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

// What the last action did, and the samples a log scale leaves out.
void GraphWindow::refreshMessageLine() {
  QStringList parts;
  if (!message_.isEmpty()) {
    parts << message_;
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
  message_line_->setText(parts.join(QStringLiteral("  ")));
}

bool GraphWindow::save(const QString& path) {
  const ExportResult result = export_->save(path);
  showResult(result);
  return result.done;
}

void GraphWindow::closeUnlessBusy() {
  if (!box_zoom_->cancel()) {
    reject();
  }
}

void GraphWindow::showHelp() {
  auto* help = new QMessageBox(QMessageBox::Information, tr("Controls"), helpText(),
                               QMessageBox::Close, this);
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->setModal(false);
  help->show();
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plot_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)) {
    beginAction();
  }
  return QDialog::eventFilter(watched, event);
}

// Return and Enter press the focused button, if any; never the window's
// close.
void GraphWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
      button->click();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace potential
