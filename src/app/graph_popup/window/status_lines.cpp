// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/status_lines.hpp"

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "app/graph_popup/window/window_look.hpp"

namespace potential {

namespace {

// Two text widgets, each one line high, that keep their strings and work out the fit from the
// current width at every paint. A setter stores the text and asks for a repaint; the paint event
// then measures and draws. The size hints depend on the font and never on the text, so a new text
// needs no new layout.
QSize one_line(const QWidget& widget) {
  return {0, widget.fontMetrics().height()};
}

}  // namespace

ElidedLine::ElidedLine(QWidget* parent) : QWidget(parent) {
  // Ignored makes the layout disregard the hint's zero width and give the line whatever width
  // there is.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLine::setText(const QString& text) {
  if (text == text_) {
    return;
  }
  text_ = text;
  setToolTip(text);
  setAccessibleName(text);
  update();
}

QString ElidedLine::shownText() const {
  return fontMetrics().elidedText(text_, Qt::ElideMiddle, width());
}

QSize ElidedLine::sizeHint() const {
  return one_line(*this);
}

QSize ElidedLine::minimumSizeHint() const {
  return one_line(*this);
}

void ElidedLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

ReadoutLine::ReadoutLine(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ReadoutLine::setTexts(const QString& sample, const QString& pointer) {
  if (sample == sample_ && pointer == pointer_) {
    return;
  }
  sample_ = sample;
  pointer_ = pointer;
  // The accessible name keeps the pointer's text even when the line is too narrow to draw it.
  setAccessibleName(pointer.isEmpty() ? sample : sample + QStringLiteral("; ") + pointer);
  update();
}

QRect ReadoutLine::sampleRect() const {
  const QRect room = contentsRect();
  const int wide = fontMetrics().horizontalAdvance(sample_);
  return {room.left(), room.top(), std::min(wide, room.width()), room.height()};
}

QRect ReadoutLine::pointerRect() const {
  const QRect room = contentsRect();
  const int wide = fontMetrics().horizontalAdvance(pointer_);
  // The sample has priority: with 200 pixels of room, a sample of 100 and a pointer of 60, the gap
  // may be at most 40.
  if (pointer_.isEmpty() ||
      sampleRect().width() + window_look::readout_pointer_gap + wide > room.width()) {
    return {};
  }
  // QRect's right() is left + width - 1, hence the 1: in room 0 to 199, a 60 wide text starts at
  // 140.
  return {room.right() + 1 - wide, room.top(), wide, room.height()};
}

QSize ReadoutLine::sizeHint() const {
  // The margins are added because both texts are laid out inside contentsRect().
  return one_line(*this).grownBy(contentsMargins());
}

QSize ReadoutLine::minimumSizeHint() const {
  return sizeHint();
}

void ReadoutLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(sampleRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(sample_, Qt::ElideRight, contentsRect().width()));
  const QRect pointer = pointerRect();
  if (!pointer.isEmpty()) {
    painter.drawText(pointer, Qt::AlignRight | Qt::AlignVCenter, pointer_);
  }
}

}  // namespace potential
