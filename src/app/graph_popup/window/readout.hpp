// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <optional>

class QCPItemTracer;

namespace potential {

class ProfilePlot;

// The readout: the sample the pointer is near, or the one the keys moved
// the sample cursor to, circled on the plot, and the pointer's own plot
// coordinates while it is over the plot.
class Readout : public QObject {
  Q_OBJECT

 public:
  // Puts its marker on the plot and watches the pointer from now on.
  explicit Readout(ProfilePlot& profile, QObject* parent = nullptr);

  // The sample read out, or -1.
  int sample() const { return sample_; }
  // "i = 50   x = 0.5   y = 2.5" for the sample read out; empty for none.
  QString sampleText() const;
  // "pointer 0.51, 2.49"; empty when the pointer is not inside the axes.
  QString pointerText() const;
  // The circle around the sample read out: not part of the graph, so left
  // out of its images.
  QCPItemTracer& marker() const { return *marker_; }

  // The sample drawn nearest to a point of the plot widget, if it is within
  // reach of it (window_look::readout_reach pixels) and inside the plot;
  // -1 otherwise.
  int nearestVisibleSample(const QPointF& position) const;

  // The sample cursor, in array order over the samples drawn: `steps` on
  // from the sample read out (from an end when there is none), or to the
  // first or last. It stays at the ends.
  void stepCursor(int steps);
  void cursorToEnd(bool last);

  // Works the readout out again, after a change of view.
  void refresh();

 signals:
  void changed();
  // The cursor moved to a sample outside the view.
  void cursorLeftView(double x, double y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ProfilePlot& profile_;
  QCPItemTracer* marker_;
  std::optional<QPointF> pointer_;
  int cursor_ = -1;
  int sample_ = -1;
};

}  // namespace potential
