// SPDX-License-Identifier: GPL-3.0-or-later
// The status lines: one line high whatever they hold, never asking for the
// window's width; a message shortened in the middle with its whole text as
// the tooltip; the pointer's coordinates beside the sample read out only
// where both fit with the gap between them.
#include "app/graph_popup/window/status_lines.hpp"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "app/graph_popup/window/window_look.hpp"

namespace potential {
namespace {

const QString long_message = QStringLiteral(
    "Could not save /home/someone/a/folder/far/down/the/tree/V tegen x (graph 1).svg: No space "
    "left on device");

TEST(ElidedLine, IsOneLineHighAndAsksForNoWidth) {
  ElidedLine line;
  for (const QString& text :
       {QString(), QStringLiteral("Saved graph.png"), long_message, QStringLiteral("two\nlines")}) {
    line.setText(text);
    EXPECT_EQ(line.sizeHint(), QSize(0, line.fontMetrics().height()));
    EXPECT_EQ(line.minimumSizeHint(), line.sizeHint());
  }
  EXPECT_EQ(line.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
  EXPECT_EQ(line.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// What does not fit is left out in the middle: the start (what happened
// and to which file) and the end (the system's reason) stay, and the
// tooltip and the accessible name hold the whole.
TEST(ElidedLine, ShortensALongTextInTheMiddle) {
  ElidedLine line;
  line.setText(long_message);
  EXPECT_EQ(line.text(), long_message);
  EXPECT_EQ(line.toolTip(), long_message);
  EXPECT_EQ(line.accessibleName(), long_message);
  const int whole = line.fontMetrics().horizontalAdvance(long_message);
  struct Case {
    int width;
    bool shortened;
  };
  const Case cases[] = {
      {whole + 50, false}, {whole, false}, {whole - 1, true}, {whole / 2, true}, {240, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    line.resize(c.width, line.sizeHint().height());
    const QString shown = line.shownText();
    EXPECT_LE(line.fontMetrics().horizontalAdvance(shown), c.width);
    if (!c.shortened) {
      EXPECT_EQ(shown, long_message);
      continue;
    }
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 0) << shown.toStdString();
    EXPECT_TRUE(long_message.startsWith(shown.left(cut)));
    EXPECT_TRUE(long_message.endsWith(shown.mid(cut + 1)));
    EXPECT_GT(shown.mid(cut + 1).size(), 4) << "the end stays";
  }
}

// The sample's text at the left; the pointer's at the right edge, only
// where it fits beside the sample's with the gap; the line one line high
// within its margins.
TEST(ReadoutLine, ThePointersTextGivesWayWhereItDoesNotFit) {
  ReadoutLine line;
  line.setContentsMargins(6, 0, 6, 0);
  const QString sample = QStringLiteral("i = 42   x = 0.42   y = 1.375");
  const QString pointer = QStringLiteral("pointer x = 0.4213   y = 1.3802");
  line.setTexts(sample, pointer);
  EXPECT_EQ(line.sampleText(), sample);
  EXPECT_EQ(line.pointerText(), pointer);
  EXPECT_EQ(line.accessibleName(), sample + "; " + pointer);
  EXPECT_EQ(line.sizeHint(), QSize(12, line.fontMetrics().height()));
  EXPECT_EQ(line.minimumSizeHint(), line.sizeHint());

  const QFontMetrics metrics = line.fontMetrics();
  const int sample_wide = metrics.horizontalAdvance(sample);
  const int pointer_wide = metrics.horizontalAdvance(pointer);
  const int both = sample_wide + window_look::readout_pointer_gap + pointer_wide;
  struct Case {
    int room;  // the contents' width
    bool pointer_shown;
  };
  const Case cases[] = {{both + 200, true}, {both, true}, {both - 1, false}, {sample_wide, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    line.resize(c.room + 12, line.sizeHint().height());
    const QRect room = line.contentsRect();
    EXPECT_EQ(line.sampleRect(), QRect(room.left(), room.top(), sample_wide, room.height()));
    if (c.pointer_shown) {
      EXPECT_EQ(line.pointerRect(),
                QRect(room.right() + 1 - pointer_wide, room.top(), pointer_wide, room.height()));
      EXPECT_GE(line.pointerRect().left() - line.sampleRect().right() - 1,
                window_look::readout_pointer_gap);
    } else {
      EXPECT_TRUE(line.pointerRect().isEmpty());
    }
  }
  // Narrower than the sample's text, that text is cut to the room.
  line.resize(sample_wide / 2 + 12, line.sizeHint().height());
  EXPECT_EQ(line.sampleRect().width(), sample_wide / 2);

  line.setTexts(sample, QString());
  line.resize(both + 200, line.sizeHint().height());
  EXPECT_TRUE(line.pointerRect().isEmpty());
  EXPECT_EQ(line.accessibleName(), sample);
}

}  // namespace
}  // namespace potential
