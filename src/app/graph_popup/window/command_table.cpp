// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's commands, in one table: what each is called, its
// keys, its tooltip and what it does. The toolbar, the buttons, the
// shortcuts, the tooltips and the help are made from it.
#include <qcustomplot.h>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/window/box_zoom.hpp"
#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/marks.hpp"
#include "app/graph_popup/window/navigation.hpp"
#include "app/graph_popup/window/readout.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// Builds the list of commands that the window offers, each row joining texts and keys to the
// functions that run it and report its state. The rows hold no state of their own: an action calls
// the view, the cursor, the box tool, the plot, the export or the marks, and the on and available
// checks ask the same objects afresh. Results of copying and saving go to showResult.
Scale toggled(Scale scale) {
  return scale == Scale::log ? Scale::linear : Scale::log;
}

}  // namespace

// Kept apart from the table so that the key can be asked for without building it; the Help row
// takes its first key from here, so a change reaches both.
QKeySequence GraphWindow::helpKey() {
  return QKeySequence(Qt::Key_F1);
}

std::vector<Command> GraphWindow::commandTable() {
  // The lambdas copy zoom and step, because these locals are gone by the time a key is pressed.
  // Zooming out uses 1 / zoom, so that one step out undoes one step in.
  const double zoom = window_look::key_zoom_factor;
  // The sign gives the direction: left and down are negative, right and up are positive.
  const double step = window_look::key_pan_fraction;
  // navigation_ and readout_ must exist before the table is built, as they are dereferenced here.
  // The rows keep references to the two objects, so they must not be run after either is replaced
  // or the window is gone. The other parts are reached through this when a command runs.
  Navigation& view = *navigation_;
  Readout& cursor = *readout_;
  using enum CommandPlace;
  // Fields a row leaves out keep the defaults of Command. Keys must differ between rows, since Qt
  // reports two shortcuts on one key as ambiguous and runs neither: the plain arrows step the
  // cursor, with Shift they pan, and with Alt left and right go through the history.
  return {
      {.text = tr("Back"),
       .keys = {Qt::Key_Backspace, QKeySequence(Qt::ALT | Qt::Key_Left)},
       .tip = tr("The view before"),
       .place = toolbar,
       .action = [&view] { view.goBack(); },
       .is_available = [&view] { return view.history().canGoBack(); }},
      {.text = tr("Forward"),
       .keys = {QKeySequence(Qt::ALT | Qt::Key_Right)},
       .tip = tr("The view after"),
       .place = toolbar,
       .action = [&view] { view.goForward(); },
       .is_available = [&view] { return view.history().canGoForward(); }},
      {.text = tr("Fit"),
       .keys = {Qt::Key_R},
       .tip = tr("Fit the view to the data"),
       .mouse = tr("double-click"),
       .place = toolbar,
       .action = [&view] { view.fitToData(); }},
      {.text = tr("Box"),
       .keys = {Qt::Key_Z},
       .tip = tr("Drag a box to zoom to"),
       .mouse = tr("right-drag, Ctrl+drag"),
       .place = toolbar_group,
       .action = [this] { box_zoom_->setArmed(!box_zoom_->armed()); },
       .is_on = [this] { return box_zoom_->armed(); }},
      {.text = tr("Log x"),
       .keys = {Qt::Key_K},
       .tip = tr("Logarithmic x axis"),
       .place = toolbar,
       .action = [&view] { view.setScale(Qt::Horizontal, toggled(view.view().x.scale)); },
       .is_on = [&view] { return view.view().x.scale == Scale::log; }},
      {.text = tr("Log y"),
       .keys = {Qt::Key_L},
       .tip = tr("Logarithmic value axis"),
       .place = toolbar,
       .action = [&view] { view.setScale(Qt::Vertical, toggled(view.view().y.scale)); },
       .is_on = [&view] { return view.view().y.scale == Scale::log; }},
      {.text = tr("Grid"),
       .keys = {Qt::Key_G},
       .tip = tr("Show the grid"),
       .place = toolbar,
       .action =
           [this] {
             profile_->setGridVisible(!profile_->gridVisible());
             // QCustomPlot does not redraw by itself when a property changes. Queued, the drawing
             // waits for the event loop, and several requests made before then share one.
             plot_->replot(QCustomPlot::rpQueuedReplot);
           },
       .is_on = [this] { return profile_->gridVisible(); }},
      {.text = tr("Copy image"),
       .keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
       .tip = tr("Copy the graph as an image"),
       .place = toolbar_group,
       .action = [this] { showResult(export_->copyImage()); }},
      {.text = tr("Help"),
       .keys = {helpKey(), Qt::Key_Question},
       .tip = tr("The controls"),
       .place = toolbar,
       .action = [this] { showHelp(); }},
      {.text = tr("Copy points"),
       .keys = {QKeySequence::Copy},
       .tip = tr("One line per point, x and y separated by a tab"),
       .place = button,
       .action = [this] { showResult(export_->copyPoints()); }},
      {.text = tr("Save…"),
       .keys = {QKeySequence::Save},
       .tip = tr("The graph as PNG, JPEG, PDF or SVG, or its points as CSV or TSV, by the "
                 "name's extension"),
       .place = button,
       .action =
           [this] {
             // Asked before the dialog opens, so that a note about where the save starts can be
             // shown first.
             const SaveStart start = export_->saveStart();
             // A note does not stop the save: it is shown, and the dialog still opens.
             if (!start.note.isEmpty()) {
               showResult({false, start.note});
             }
             // Without an outcome there is nothing to report, and no second result is shown.
             if (const auto saved = export_->askAndSave()) {
               showResult(*saved);
             }
           }},
      {.text = tr("Close"),
       .keys = {Qt::Key_Escape},
       .tip = tr("Close the graph; first lets go of a drag, the box tool or the help"),
       .place = closing_button,
       .action = [this] { closeUnlessBusy(); }},
      {.text = tr("Zoom in"),
       .keys = {Qt::Key_Plus, Qt::Key_Equal},
       .action = [&view, zoom] { view.zoomAboutCentre(zoom); }},
      {.text = tr("Zoom out"),
       .keys = {Qt::Key_Minus},
       .action = [&view, zoom] { view.zoomAboutCentre(1 / zoom); }},
      {.text = tr("Pan left"),
       .keys = {QKeySequence(Qt::SHIFT | Qt::Key_Left)},
       .action = [&view, step] { view.pan(-step, 0); }},
      {.text = tr("Pan right"),
       .keys = {QKeySequence(Qt::SHIFT | Qt::Key_Right)},
       .action = [&view, step] { view.pan(step, 0); }},
      {.text = tr("Pan up"),
       .keys = {QKeySequence(Qt::SHIFT | Qt::Key_Up)},
       .action = [&view, step] { view.pan(0, step); }},
      {.text = tr("Pan down"),
       .keys = {QKeySequence(Qt::SHIFT | Qt::Key_Down)},
       .action = [&view, step] { view.pan(0, -step); }},
      {.text = tr("Previous sample"),
       .keys = {Qt::Key_Left},
       .action = [&cursor] { cursor.stepCursor(-1); }},
      {.text = tr("Next sample"),
       .keys = {Qt::Key_Right},
       .action = [&cursor] { cursor.stepCursor(1); }},
      {.text = tr("First sample"),
       .keys = {Qt::Key_Home},
       .action = [&cursor] { cursor.cursorToEnd(false); }},
      {.text = tr("Last sample"),
       .keys = {Qt::Key_End},
       .action = [&cursor] { cursor.cursorToEnd(true); }},
      // Keys only: a click on a button would take the pointer off the
      // sample to be marked.
      {.text = tr("Mark the sample"),
       .keys = {Qt::Key_M},
       .tip = tr("Pin the sample read out as mark A, then B; again on a marked sample unpins it"),
       .action = [this] { pinMark(); }},
      {.text = tr("Clear the marks"),
       .keys = {QKeySequence::Delete},
       .action = [this] { marks_->clear(); }},
  };
}

}  // namespace potential
