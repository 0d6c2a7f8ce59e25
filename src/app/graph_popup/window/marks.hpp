// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class QCPItemText;
class QCPItemTracer;

namespace potential {

class ProfilePlot;

// Samples pinned on the plot, as labelled marks that are part of the graph:
// they stay through every change of view and scale, and its copied and
// saved images carry them. Two at most, A and B, as two cursors on an
// oscilloscope; with both, their difference is read out.
class Marks : public QObject {
  Q_OBJECT

 public:
  explicit Marks(ProfilePlot& profile, QObject* parent = nullptr);

  // Pins the sample as the mark not in use (A first), or, with both in use,
  // in place of the older; a sample already marked is unpinned instead.
  void toggle(int sample);
  void clear();

  // The marked samples in label order, A first; -1 for a mark not in use.
  std::array<int, 2> samples() const;
  bool empty() const;
  // "B − A: Δx = 0.2   Δy = 0.5   slope = 2.5" with both marks; empty
  // otherwise.
  QString differenceText() const;

  // Places each mark's label on the side of its point where the plot has
  // room, and hides the marks on samples the scales leave out; after every
  // change of view.
  void refresh();

 signals:
  void changed();

 private:
  struct Mark {
    int sample = -1;
    QCPItemTracer* point = nullptr;
    QCPItemText* label = nullptr;
  };
  void place(Mark& mark, int sample);

  ProfilePlot& profile_;
  std::array<Mark, 2> marks_;
  int older_ = 0;  // which mark a third pin replaces
};

}  // namespace potential
