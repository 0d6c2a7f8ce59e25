// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/graph_window.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/graph_popup/window/focus.hpp"
#include "app/graph_popup/window/plot_canvas.hpp"
#include "app/graph_popup/window/screen_fit.hpp"
#include "app/graph_popup/window/status_lines.hpp"
#include "app/graph_popup/window/window_commands.hpp"
#include "app/graph_popup/window/window_export.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// Joins the tools, which hold the state of the graph and its messages, to the Qt widgets that show
// it. Input arrives as pointer events, resizes and commands; it is passed to the tools, and
// refresh() then takes what they report as changed and updates the canvas, status lines or actions
// concerned. A command may also hand back a request that needs Qt, which carryOut() serves before
// that refresh. The actions run parallel to command_table(), index for index, so a position found
// in one is used in the other.
QString text_of(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Where the plot's area first stands, before the layout has given it its
// size: the tools lay out again at every resize.
Viewport first_viewport(const QWidget& window) {
  // The whole window's size serves for the plot's here, though margins, toolbar and buttons will
  // take part of it.
  return {double(window_look::initial_size.width()), double(window_look::initial_size.height()),
          window.devicePixelRatioF()};
}

}  // namespace

// Order matters here. tools_ is declared before exporter_, so the exporter gets a live object and
// is destroyed before it; QDialog is built by then, so first_viewport() can ask this window for
// its pixel ratio. In the body, canvas_ must exist before layOut() frames it, buildControls() must
// fill buttons_ before order_focus() reads them, and both must be done before the first refresh(),
// which uses the actions and the status lines.
GraphWindow::GraphWindow(const GraphData& graph, RunState& run, QWidget* parent)
    : QDialog(parent),
      run_(run),
      tools_(std::make_unique<PlotTools>(graph, first_viewport(*this))),
      exporter_(std::make_unique<GraphExporter>(*tools_, run)),
      screen_fit_(std::make_unique<ScreenFit>(*this, window_look::minimum_size)) {
  setWindowTitle(QString::fromUtf8(graph.title.data(), static_cast<qsizetype>(graph.title.size())));
  setModal(true);
  setSizeGripEnabled(true);
  resize(window_look::initial_size);
  setMinimumSize(window_look::minimum_size);

  // Both callbacks end in refresh(), so a resize lays the scene out anew and shows it within the
  // same call.
  canvas_ = new PlotCanvas([this](const PointerEvent& event) { pointer(event); },
                           [this](const Viewport& viewport) {
                             tools_->resize(viewport);
                             refresh();
                           },
                           this);
  auto* toolbar = new QToolBar(this);
  auto* buttons = new QDialogButtonBox(this);
  buildControls(*toolbar, *buttons);
  layOut(toolbar, buttons);
  order_focus(*toolbar, *canvas_, buttons_);
  show_focus_as_a_frame(*toolbar);
  // The signal arrives outside any command, so the message needs a refresh of its own to reach the
  // message line.
  connect(screen_fit_.get(), &ScreenFit::tooSmall, this, [this] {
    tools_->showMessage(
        tr("The screen is too small for this window: some controls are cut off. Esc closes it.")
            .toStdString());
    refresh();
  });
  refresh();
  canvas_->setFocus();
}

// Defined here because the header only declares ScreenFit, and unique_ptr needs the complete type
// to delete it.
GraphWindow::~GraphWindow() = default;

// An action for every command, with its keys and tooltip; a button for
// those that have one. Every command begins and ends here.
void GraphWindow::buildControls(QToolBar& toolbar, QDialogButtonBox& buttons) {
  // The returned actions must keep the table's order and length: action() and refreshToolStates()
  // index them by table position without a check.
  CommandControls made = make_command_controls(*this, command_table(), toolbar, buttons,
                                               [this](CommandId command) { runCommand(command); });
  actions_ = std::move(made.actions);
  buttons_ = std::move(made.buttons);
}

void GraphWindow::layOut(QToolBar* toolbar, QDialogButtonBox* buttons) {
  plot_frame_ = new PlotFocusFrame(*canvas_, this);
  readout_line_ = new ReadoutLine(this);
  message_line_ = new ElidedLine(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(window_look::content_margin, window_look::content_top_margin,
                             window_look::content_margin, window_look::content_margin);
  layout->setSpacing(window_look::row_spacing);
  layout->addWidget(toolbar);
  // This row alone has a stretch factor, so spare height goes to the plot.
  layout->addWidget(plot_frame_, 1);
  // The status lines, each one line high whatever they hold, so that what
  // they say never makes the plot jump.
  const int indent = window_look::status_line_indent;
  readout_line_->setContentsMargins(indent, 0, indent, 0);
  layout->addWidget(readout_line_);
  layout->addWidget(message_line_);
  layout->addWidget(buttons);
}

// Finds the command's position in the table and returns the action at the same one: an id at
// table[3] gives actions_[3]. Null when the table has no such command.
QAction* GraphWindow::action(CommandId command) const {
  const std::span<const CommandEntry> table = command_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].id == command) {
      return actions_[i];
    }
  }
  return nullptr;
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

void GraphWindow::pointer(const PointerEvent& event) {
  // Mere movement over the plot does not release the fit.
  if (event.kind == PointerEvent::Kind::press || event.kind == PointerEvent::Kind::wheel) {
    screen_fit_->release();  // the person has the window now
  }
  tools_->pointer(event);
  refresh();
}

void GraphWindow::runCommand(CommandId command) {
  // The request is served before the refresh, so a message from showOutcome() or the help state
  // set by showHelp() appears in the same round.
  carryOut(tools_->run(command));
  refresh();
}

void GraphWindow::carryOut(ShellRequest request) {
  switch (request) {
    case ShellRequest::none:
      break;
    case ShellRequest::copy_points:
      showOutcome(copy_points_to_clipboard(*exporter_));
      break;
    case ShellRequest::copy_image:
      showOutcome(copy_image_to_clipboard(*exporter_));
      break;
    case ShellRequest::save: {
      const SaveDialogStart start = exporter_->saveStart();
      if (!start.note.empty()) {
        tools_->showMessage(start.note);
        // runCommand() refreshes only after the dialog has been answered; without this call the
        // note would stay unseen while the dialog is open.
        refresh();
      }
      // The window's keys are the dialog's while it is open (Esc cancels
      // it, letters make a name), where it is drawn within the window.
      for (QAction* action : actions_) {
        action->setEnabled(false);
      }
      const std::optional<ExportOutcome> saved = ask_and_save(*this, *exporter_, run_);
      // This also enables actions that were unavailable before the dialog, so refreshToolStates()
      // must follow to put their real state back. refresh() would not do, as it touches the
      // actions only when the tools report a change.
      for (QAction* action : actions_) {
        action->setEnabled(true);
      }
      refreshToolStates();
      if (saved) {
        showOutcome(*saved);
      }
      break;
    }
    case ShellRequest::show_help:
      showHelp();
      break;
    case ShellRequest::close_help:
      // The box may be gone already, since it can also be closed directly; the QPointer is null
      // once it is deleted.
      if (help_ != nullptr) {
        help_->close();
      }
      break;
    case ShellRequest::close_window:
      reject();
      break;
  }
}

// Only hands the message to the tools. The caller has to refresh: runCommand() does so after
// carryOut(), and save() does it itself.
void GraphWindow::showOutcome(const ExportOutcome& outcome) {
  tools_->showMessage(outcome.message);
}

void GraphWindow::refresh() {
  const Changes changes = tools_->takeChanges();
  // The second argument tells the canvas whether the graph itself changed: with only the overlay
  // changed, it is given the scene and false.
  if (changes.graph || changes.overlay) {
    canvas_->show(tools_->scene(), changes.graph);
  }
  if (changes.status) {
    refreshStatus();
  }
  if (changes.tools) {
    refreshToolStates();
  }
}

void GraphWindow::refreshStatus() {
  readout_line_->setTexts(text_of(tools_->readoutText()), text_of(tools_->pointerText()));
  message_line_->setText(text_of(tools_->messageText()));
}

void GraphWindow::refreshToolStates() {
  const std::span<const CommandEntry> table = command_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Entries with any other state are left as they are.
    if (table[i].state == CommandState::on_or_off) {
      actions_[i]->setChecked(tools_->isOn(table[i].id));
    } else if (table[i].state == CommandState::available_or_not) {
      actions_[i]->setEnabled(tools_->isAvailable(table[i].id));
    }
  }
}

// Does not pass through runCommand(), so it refreshes by itself to show the outcome.
bool GraphWindow::save(const QString& path) {
  const ExportOutcome outcome = exporter_->save(path.toStdString());
  showOutcome(outcome);
  refresh();
  return outcome.done;
}

void GraphWindow::showHelp() {
  // One help box at a time: a second request brings the existing one to the front.
  if (help_ != nullptr) {
    help_->raise();
    help_->activateWindow();
    return;
  }
  help_ = new QMessageBox(QMessageBox::Information, tr("Controls"),
                          QString::fromStdString(window_help_text()), QMessageBox::Close, this);
  // Closing the box deletes it, which sets help_ back to null, so that the next request builds a
  // new one.
  help_->setAttribute(Qt::WA_DeleteOnClose);
  help_->setModal(false);
  tools_->setHelpOpen(true);
  connect(help_, &QObject::destroyed, this, [this] { tools_->setHelpOpen(false); });
  help_->show();
}

// Return and Enter press the focused button, if any; never the window's
// close. Esc is a command of the table's (it lets go of what is under way
// before it closes), and reaches here only where no shortcut took it.
void GraphWindow::keyPressEvent(QKeyEvent* event) {
  // QDialog would press its default button on these keys, so the event ends here even when no
  // button has the focus.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
      button->click();
    }
    return;
  }
  // QDialog's own answer to Esc is to reject at once. Through the command, reject() is called only
  // if the tools answer with close_window.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    runCommand(CommandId::close);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace potential
