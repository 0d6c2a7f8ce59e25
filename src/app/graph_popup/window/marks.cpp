// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/marks.hpp"

#include <qcustomplot.h>

#include "app/graph_popup/drawing/profile_plot.hpp"
#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// Keeps two slots, each holding a sample index and the plot items that show it, with -1 for a free
// slot. toggle() and clear() change the slots through place(), which moves the items but neither
// shows nor redraws them; refresh() then settles visibility and label side, queues a replot and
// emits changed().
constexpr char letters[] = {'A', 'B'};

}  // namespace

Marks::Marks(ProfilePlot& profile, QObject* parent) : QObject(parent), profile_(profile) {
  QCustomPlot& plot = profile.plot();
  for (Mark& mark : marks_) {
    mark.point = new QCPItemTracer(&plot);
    mark.point->setStyle(QCPItemTracer::tsSquare);
    mark.point->setPen(QPen(window_look::mark_colour, window_look::mark_outline));
    mark.point->setBrush(Qt::NoBrush);
    mark.point->setSize(window_look::mark_size);
    mark.point->setVisible(false);
    mark.label = new QCPItemText(&plot);
    // With a parent anchor, the label's coordinates are pixel offsets from the point, so it
    // follows the point when the view changes.
    mark.label->position->setParentAnchor(mark.point->position);
    mark.label->setColor(window_look::mark_colour);
    mark.label->setBrush(QBrush(window_look::mark_label_background));
    mark.label->setPadding(QMargins(2, 1, 2, 1));
    mark.label->setVisible(false);
  }
}

// `mark` must be an element of marks_, as its distance from the start picks the letter: 0 gives A,
// 1 gives B. A negative sample just frees the slot, and the items stay visible until refresh().
void Marks::place(Mark& mark, int sample) {
  mark.sample = sample;
  if (sample >= 0) {
    const double x = profile_.x()[sample];
    const double y = profile_.y()[sample];
    mark.point->position->setCoords(x, y);
    const char letter = letters[&mark - marks_.data()];
    mark.label->setText(QString::fromStdString(mark_label(letter, x, y)));
  }
}

void Marks::toggle(int sample) {
  if (sample < 0) {
    return;
  }
  // Both slots are searched before one is chosen, so the same sample never sits in both.
  for (Mark& mark : marks_) {
    if (mark.sample == sample) {
      place(mark, -1);
      refresh();
      return;
    }
  }
  // Pinning 5, 9 and then 12 fills A, then B, then replaces A, since older_ is 0 after the second
  // pin; a fourth pin would replace B.
  int into = marks_[0].sample < 0 ? 0 : marks_[1].sample < 0 ? 1 : older_;
  place(marks_[into], sample);
  // The other mark is the older now, whichever was placed first.
  older_ = 1 - into;
  refresh();
}

void Marks::clear() {
  // With nothing pinned there is no replot and no changed().
  if (empty()) {
    return;
  }
  for (Mark& mark : marks_) {
    place(mark, -1);
  }
  older_ = 0;
  refresh();
}

std::array<int, 2> Marks::samples() const {
  return {marks_[0].sample, marks_[1].sample};
}

bool Marks::empty() const {
  return marks_[0].sample < 0 && marks_[1].sample < 0;
}

// The difference follows the labels, not the position along x: with A at x = 0.5 and B at x = 0.3,
// Δx is -0.2.
QString Marks::differenceText() const {
  if (marks_[0].sample < 0 || marks_[1].sample < 0) {
    return QString();
  }
  const int a = marks_[0].sample;
  const int b = marks_[1].sample;
  return QString::fromStdString(
      mark_difference(profile_.x()[b] - profile_.x()[a], profile_.y()[b] - profile_.y()[a]));
}

// Emits changed() on every call, even if no mark moved, so a slot on that signal must not call
// refresh() again.
void Marks::refresh() {
  const QCustomPlot& plot = profile_.plot();
  const QRect inside = plot.axisRect()->rect();
  for (Mark& mark : marks_) {
    const bool shown = mark.sample >= 0 && profile_.drawn(mark.sample);
    mark.point->setVisible(shown);
    mark.label->setVisible(shown);
    if (!shown) {
      continue;
    }
    // Beside the point, towards the middle of the plot, where there is room.
    const double x = plot.xAxis->coordToPixel(profile_.x()[mark.sample]);
    const double y = plot.yAxis->coordToPixel(profile_.y()[mark.sample]);
    // Pixel y grows downwards, so a small y is near the top edge, and a positive offset puts the
    // label below. Right of the centre, the label's right edge stands the offset to the left of
    // the point.
    const bool left = x > inside.center().x();
    const bool below = y < inside.top() + window_look::mark_label_room;
    const double offset = window_look::mark_label_offset;
    mark.label->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) |
                                     (below ? Qt::AlignTop : Qt::AlignBottom));
    mark.label->position->setCoords(left ? -offset : offset, below ? offset : -offset);
  }
  profile_.plot().replot(QCustomPlot::rpQueuedReplot);
  emit changed();
}

}  // namespace potential
