// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace potential {

// A line of text that takes one line's height and never asks for the
// window's width: what does not fit is left out in the middle ("Could not
// save /home/…/graph.svg: No space left on device" keeps the start and the
// reason), and the whole text is its tooltip. A message, however long,
// cannot make the plot above it shrink and jump.
class ElidedLine : public QWidget {
 public:
  explicit ElidedLine(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  // The text as drawn at the line's width now.
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// The readout's line: the sample read out at the left, and the pointer's
// coordinates at the right where they fit beside it with a gap; on a
// narrow window they give way, so that the two never run into each other.
// One line high, like ElidedLine.
class ReadoutLine : public QWidget {
 public:
  explicit ReadoutLine(QWidget* parent = nullptr);

  void setTexts(const QString& sample, const QString& pointer);
  QString sampleText() const { return sample_; }
  QString pointerText() const { return pointer_; }

  // Where each text is drawn at the line's width now; the pointer's is
  // empty when it gives way.
  QRect sampleRect() const;
  QRect pointerRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString sample_;
  QString pointer_;
};

}  // namespace potential
