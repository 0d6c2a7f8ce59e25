// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <optional>

#include "app/graph_popup/plotting/plot_view.hpp"
#include "app/graph_popup/plotting/view_history.hpp"

namespace potential {

class ProfilePlot;

// What the plot shows, and the views looked at before: every change of
// view goes through here, whether a command asked for it or the plot's own
// drag and wheel made it, and each settled view is a step in the history.
class Navigation : public QObject {
  Q_OBJECT

 public:
  // Shows the data fitted, which starts the history, and watches the plot's
  // axes and mouse buttons from now on.
  explicit Navigation(ProfilePlot& profile, QObject* parent = nullptr);

  PlotView view() const;
  const ViewHistory& history() const { return history_; }

  void fitToData();
  void goBack();
  void goForward();
  void zoomAboutCentre(double factor);  // > 1 zooms in
  void pan(double x_fraction, double y_fraction);
  void zoomToBox(const QRect& pixels);
  // The axis switched is fitted to the data on its new scale; the other
  // keeps its range.
  void setScale(Qt::Orientation axis, Scale scale);
  // Centres each axis whose range does not hold the point on it.
  void bringIntoView(double x, double y);
  // Lets go of a drag of the view under way: the view goes back to where
  // the drag began, and the rest of the drag moves nothing. False when no
  // drag was under way.
  bool cancelDrag();

 signals:
  // The ranges or scales changed, during a drag too.
  void viewChanged();
  // A view was recorded, or the history moved back or forward.
  void historyChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show(const PlotView& view);
  void settle();

  ProfilePlot& profile_;
  ViewHistory history_;
  bool settle_pending_ = false;
  Qt::MouseButtons buttons_down_;
  std::optional<PlotView> drag_start_;  // while the left button is down
  bool drag_cancelled_ = false;
};

}  // namespace potential
