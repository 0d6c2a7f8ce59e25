// SPDX-License-Identifier: GPL-3.0-or-later
// The marks: M pins the sample read out, the marks stay through every
// change of view, two of them read out their difference, Delete clears
// them, and the graph's images carry them.
#include "app/graph_popup/window/marks.hpp"

#include <QClipboard>
#include <QTemporaryDir>

#include "app/graph_popup/window/window_look.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

using MarksTest = test_support::GraphWindowTest;
using test_support::unsorted_x;
using test_support::unsorted_y;

// How many pixels of the marks' colour an image has within `reach` of a
// point (in the image's pixels).
int mark_pixels_near(const QImage& image, QPointF at, int reach) {
  int count = 0;
  for (int y = static_cast<int>(at.y()) - reach; y <= static_cast<int>(at.y()) + reach; ++y) {
    for (int x = static_cast<int>(at.x()) - reach; x <= static_cast<int>(at.x()) + reach; ++x) {
      if (image.rect().contains(x, y) && QColor(image.pixel(x, y)) == window_look::mark_colour) {
        ++count;
      }
    }
  }
  return count;
}

class MarksOnThePlot : public MarksTest {
 protected:
  // Whether the plot, as the window shows it, has a mark at the sample.
  bool markShownAt(int sample) {
    settle();
    return mark_pixels_near(window.plot()->grab().toImage(), pixelOf(sample), 7) >= 8;
  }
  void stepTo(int sample) {
    key(Qt::Key_Home);
    for (int i = 0; i < sample; ++i) {
      key(Qt::Key_Right);
    }
  }
};

// Pinned with M where the readout is, a mark stays on its sample through
// zoom, pan, a log scale, back and forward; on a log scale that cannot
// show its sample it is hidden, and back on a linear one it is there again.
TEST_F(MarksOnThePlot, AMarkStaysOnItsSampleThroughEveryChangeOfView) {
  hover(pixelOf(2));
  key(Qt::Key_M);
  stepTo(5);  // (0.4, 0): no log value axis can show it
  key(Qt::Key_M);
  // The pointer moved (which ends the keyboard cursor), then off the plot:
  // no readout circle over either mark, whatever the view brings under
  // where the pointer was.
  hover(window.plot()->axisRect()->rect().topLeft() + QPoint(2, 2));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window.plot(), &leave);
  EXPECT_EQ(window.marks().samples(), (std::array<int, 2>{2, 5}));
  ASSERT_TRUE(markShownAt(2));
  ASSERT_TRUE(markShownAt(5));
  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool shows_5;
  };
  const Step steps[] = {{"zoom out", Qt::Key_Minus, Qt::NoModifier, true},
                        {"pan", Qt::Key_Left, Qt::ShiftModifier, true},
                        {"fit", Qt::Key_R, Qt::NoModifier, true},
                        {"log y", Qt::Key_L, Qt::NoModifier, false},
                        {"back", Qt::Key_Backspace, Qt::NoModifier, true},
                        {"forward", Qt::Key_Right, Qt::AltModifier, false},
                        {"linear y", Qt::Key_L, Qt::NoModifier, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    key(step.key, step.modifiers);
    EXPECT_EQ(window.marks().samples(), (std::array<int, 2>{2, 5}));
    EXPECT_TRUE(markShownAt(2));
    EXPECT_EQ(markShownAt(5), step.shows_5);
  }
}

// With two marks the message line reads out B − A; a third mark takes the
// older's place, M on a marked sample unpins it, and Delete clears them.
TEST_F(MarksOnThePlot, TwoMarksReadOutTheirDifference) {
  stepTo(1);  // (0.1, 4)
  key(Qt::Key_M);
  EXPECT_FALSE(window.messageText().contains("B \u2212 A"));
  stepTo(2);  // (0.2, 2)
  key(Qt::Key_M);
  EXPECT_EQ(window.messageText(),
            QString::fromUtf8("B \u2212 A: \u0394x = 0.1   \u0394y = -2   slope = -20"));

  stepTo(3);  // (-0.5, 0.5) in place of A, the older
  key(Qt::Key_M);
  EXPECT_EQ(window.marks().samples(), (std::array<int, 2>{3, 2}));
  EXPECT_TRUE(window.messageText().startsWith(
      QString::fromUtf8("B \u2212 A: \u0394x = 0.7   \u0394y = 1.5   slope = 2.14286")))
      << window.messageText().toStdString();

  key(Qt::Key_M);  // on mark A's sample: unpinned
  EXPECT_EQ(window.marks().samples(), (std::array<int, 2>{-1, 2}));
  EXPECT_FALSE(window.messageText().contains("B \u2212 A"));

  key(Qt::Key_Delete);
  EXPECT_TRUE(window.marks().empty());
  EXPECT_FALSE(markShownAt(2));
}

TEST_F(MarksOnThePlot, MWithNothingReadOutSaysHowToMark) {
  key(Qt::Key_M);
  EXPECT_TRUE(window.marks().empty());
  EXPECT_TRUE(window.messageText().startsWith("No sample to mark"))
      << window.messageText().toStdString();
}

// The marks are part of the graph: the copied and the saved image carry
// them, where the readout's circle is left out.
TEST_F(MarksOnThePlot, CopiedAndSavedImagesShowTheMarks) {
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QImage unmarked = QGuiApplication::clipboard()->image();
  hover(pixelOf(1));
  key(Qt::Key_M);
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QImage marked = QGuiApplication::clipboard()->image();
  const double scale = static_cast<double>(marked.width()) / window.plot()->width();
  EXPECT_EQ(mark_pixels_near(unmarked, pixelOf(1) * scale, 14), 0);
  EXPECT_GE(mark_pixels_near(marked, pixelOf(1) * scale, 14), 16);

  QTemporaryDir directory;
  ASSERT_TRUE(window.save(directory.filePath("marked.png")));
  EXPECT_EQ(QImage(directory.filePath("marked.png")).convertToFormat(marked.format()), marked);
}

}  // namespace
}  // namespace potential
