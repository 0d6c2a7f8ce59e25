// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's canvas: the renderer's pixels as the screen shows them, at the
// screen's density, and Qt's pointer events reaching the tools through it:
// a hover circles a sample, a drag pans, the wheel zooms, a box zooms to
// it, a double-click fits.
#include "app/graph_popup/window/plot_canvas.hpp"

#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <functional>
#include <string>

#include "app/graph_popup/scene/plot_look.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

using test_support::pixels_near;
using test_support::same_view;

class PlotCanvasTest : public test_support::WindowTest {
 protected:
  // What the canvas shows now, in device pixels.
  QImage shown() const { return canvas().picture(); }
  int ringPixelsNear(QPointF logical) const {
    return pixels_near(shown(), logical * ratio(), 10, plot_look::readout_colour);
  }
  int ringPixels() const {
    const QImage image = shown();
    return pixels_near(image, QPointF(image.width() / 2, image.height() / 2),
                       std::max(image.width(), image.height()), plot_look::readout_colour);
  }
};

// A hover circles the sample within reach on the canvas's own pixels and
// reads it out; moved to another it circles that one alone; the pointer
// gone, no ring is left.
TEST_F(PlotCanvasTest, AHoverCirclesTheNearestSample) {
  EXPECT_EQ(ringPixels(), 0);
  EXPECT_TRUE(window.readoutText().contains("F1"));  // at rest: where the controls are

  hover(pixelOf(2) + QPointF(4, -3));
  EXPECT_EQ(window.readoutText(), "i = 2   x = 0.2   y = 2");
  EXPECT_TRUE(window.pointerText().startsWith("pointer ")) << window.pointerText().toStdString();
  EXPECT_GT(ringPixelsNear(pixelOf(2)), 10);

  hover(pixelOf(4) + QPointF(-2, 2));  // shares its x with sample 1: the nearest on screen wins
  EXPECT_EQ(window.readoutText(), "i = 4   x = 0.1   y = 3");
  hover(pixelOf(0));
  EXPECT_EQ(ringPixelsNear(pixelOf(2)), 0);
  EXPECT_GT(ringPixelsNear(pixelOf(0)), 10);

  leave();
  settle();
  EXPECT_EQ(ringPixels(), 0);
  EXPECT_TRUE(window.readoutText().contains("F1"));
  EXPECT_EQ(window.pointerText(), "");

  hover(QPointF(axes().left() - 10, centre().y()));  // over the y axis's labels
  EXPECT_EQ(window.pointerText(), "");
}

// The canvas's part of the screen: at one device pixel to the logical
// one, where the offscreen screen hands back device pixels as they are.
QImage canvas_on_plain_screen(const PlotCanvas& canvas) {
  QWidget* window = canvas.window();
  const QPoint at = canvas.mapTo(window, QPoint(0, 0));
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), canvas.width(), canvas.height())
      .toImage();
}

// What a screen that keeps its pixels shows after the canvas painted
// `region` over `before`.
QImage painted_over(const QImage& before, PlotCanvas& canvas, const QRegion& region) {
  QImage kept = before.convertToFormat(QImage::Format_RGB32);
  kept.setDevicePixelRatio(canvas.devicePixelRatioF());
  // The region's corner goes where it is in the canvas.
  canvas.render(&kept, region.boundingRect().topLeft(), region);
  return kept;
}

// Records where the canvas is painted.
class PaintedRegion : public QObject {
 public:
  explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
  QRegion taken() { return std::exchange(region_, QRegion()); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      region_ += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }

 private:
  QRegion region_;
};

// Whether every device pixel in which two pictures differ lies in the
// region painted (in logical pixels).
bool changes_lie_in(const QImage& before, const QImage& after, const QRegion& painted,
                    double ratio) {
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y) &&
          !painted.contains(QPoint(static_cast<int>(x / ratio), static_cast<int>(y / ratio)))) {
        return false;
      }
    }
  }
  return true;
}

// Whatever changed, however little is painted again for it (a hover
// repaints around the ring alone, a new view all of it), the canvas paints
// every pixel that changed, and what it paints over what was there is the
// picture, pixel for pixel, each of its device pixels one of the screen's:
// at 96 dots an inch (and there on the screen itself) and at twice that.
TEST_F(PlotCanvasTest, ThePaintedPixelsAreThePictureAfterEveryChange) {
  for (const char* screen : {"a-plain", "b-dense"}) {
    SCOPED_TRACE(screen);
    window.hide();
    window.setScreen(test_support::screen_named(screen));
    window.move(window.screen()->geometry().topLeft() + QPoint(20, 20));
    showWindow();
    ASSERT_EQ(ratio(), window.screen()->devicePixelRatio());
    PaintedRegion painted(canvas());
    struct Step {
      const char* name;
      std::function<void()> take;
      bool whole;  // whether all of the canvas is painted again
    };
    const Step steps[] = {
        {"a hover", [this] { hover(pixelOf(2)); }, false},
        {"the ring moved", [this] { hover(pixelOf(0) + QPointF(1, 1)); }, false},
        {"the pointer gone", [this] { leave(); }, false},
        {"a zoom", [this] { key(Qt::Key_Plus); }, true},
        {"a box begun",
         [this] {
           mouse(QEvent::MouseButtonPress, centre(), Qt::RightButton, Qt::RightButton);
           mouse(QEvent::MouseMove, centre() + QPointF(40, 30), Qt::NoButton, Qt::RightButton);
         },
         false},
        {"the box grown",
         [this] {
           mouse(QEvent::MouseMove, centre() + QPointF(90, 51), Qt::NoButton, Qt::RightButton);
         },
         false},
        {"the box let go of", [this] { key(Qt::Key_Escape); }, false},
        {"the grid", [this] { key(Qt::Key_G); }, true},
    };
    QImage before = canvas().picture();
    painted.taken();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.take();
      settle();
      const QRegion region = painted.taken();
      const QImage picture = canvas().picture();
      ASSERT_EQ(picture.size(), canvas().size() * ratio());
      EXPECT_NE(picture, before);
      EXPECT_EQ(QRegion(canvas().rect()).subtracted(region).isEmpty(), step.whole);
      EXPECT_TRUE(changes_lie_in(before, picture, region, ratio()));
      EXPECT_TRUE(test_support::same_pixels(painted_over(before, canvas(), region), picture));
      EXPECT_TRUE(test_support::same_pixels(canvas().grab().toImage(), picture));
      if (ratio() == 1) {
        EXPECT_TRUE(test_support::same_pixels(canvas_on_plain_screen(canvas()), picture));
      }
      painted.taken();  // the grab's own painting
      before = picture;
    }
    mouse(QEvent::MouseButtonRelease, centre() + QPointF(90, 51), Qt::RightButton, Qt::NoButton);
  }
}

// Moved to a screen of another density, the plot is drawn again at that
// screen's ratio (not scaled), and back again.
TEST_F(PlotCanvasTest, OnAScreenOfAnotherDensityThePlotIsDrawnAtItsRatio) {
  for (const char* screen : {"b-dense", "a-plain", "b-dense"}) {
    SCOPED_TRACE(screen);
    const QRect geometry = test_support::screen_named(screen)->geometry();
    window.move(geometry.topLeft() + QPoint(30, 30));
    settle();
    ASSERT_EQ(window.screen()->name(), screen);
    const double expected = window.screen()->devicePixelRatio();
    EXPECT_EQ(ratio(), expected);
    EXPECT_EQ(tools().viewport().width, canvas().width());
    EXPECT_EQ(canvas().picture().size(), canvas().size() * expected);
    EXPECT_EQ(canvas().picture().devicePixelRatio(), expected);
  }
}

// A left drag inside the axes pans: the data under the press stays under
// the pointer, and the drag is one step back.
TEST_F(PlotCanvasTest, ALeftDragPans) {
  const PlotView fitted = view();
  const QPointF from = centre();
  const QPointF to = from + QPointF(50, 30);
  const double x_under = xAt(from);
  const double y_under = yAt(from);
  drag(from, to, Qt::LeftButton);
  EXPECT_NEAR(xAt(to), x_under, 1e-12);
  EXPECT_NEAR(yAt(to), y_under, 1e-12);
  key(Qt::Key_Backspace);
  EXPECT_TRUE(same_view(view(), fitted));
}

// The wheel zooms about the pointer, 0.85 of the width a notch away from
// the person; over an axis only that axis, over the title nothing; a fine
// wheel's eighths of a notch add up; a sideways turn is no zoom.
TEST_F(PlotCanvasTest, TheWheelZoomsAboutThePointer) {
  const QRectF inside = axes();
  const QPointF within = inside.topLeft() + QPointF(100, 80);
  struct Case {
    const char* name;
    QPointF at;
    int eighths;
    bool sideways;
    bool zooms_x;
    bool zooms_y;
  };
  const Case cases[] = {
      {"inside, a notch in", within, 120, false, true, true},
      {"inside, two notches out", within, -240, false, true, true},
      {"inside, half a notch", within, 60, false, true, true},
      {"over the x axis", {within.x(), inside.bottom() + 10}, 120, false, true, false},
      {"over the y axis", {inside.left() - 10, within.y()}, 120, false, false, true},
      {"over the title", {within.x(), inside.top() - 10}, 120, false, false, false},
      {"sideways", within, 120, true, false, false},
  };
  const auto width = [](const Axis& axis) { return axis.upper - axis.lower; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key(Qt::Key_R);
    const PlotView before = view();
    const double x_under = xAt(c.at);
    const double y_under = yAt(c.at);
    wheel(c.at, c.eighths, Qt::NoModifier, c.sideways);
    const double share = std::pow(0.85, c.eighths / 120.0);
    EXPECT_NEAR(width(view().x), width(before.x) * (c.zooms_x ? share : 1), 1e-12);
    EXPECT_NEAR(width(view().y), width(before.y) * (c.zooms_y ? share : 1), 1e-12);
    if (c.zooms_x) {
      EXPECT_NEAR(xAt(c.at), x_under, 1e-12);
    }
    if (c.zooms_y) {
      EXPECT_NEAR(yAt(c.at), y_under, 1e-12);
    }
  }
}

// Right-drag, Ctrl + drag, or Z and a drag: the view becomes the box, and
// the box is drawn on the canvas while it is dragged.
TEST_F(PlotCanvasTest, ADraggedBoxZoomsToIt) {
  struct Gesture {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool box_tool;
  };
  const Gesture gestures[] = {{"right-drag", Qt::RightButton, Qt::NoModifier, false},
                              {"Ctrl + drag", Qt::LeftButton, Qt::ControlModifier, false},
                              {"Z, then drag", Qt::LeftButton, Qt::NoModifier, true}};
  for (const Gesture& gesture : gestures) {
    SCOPED_TRACE(gesture.name);
    key(Qt::Key_R);
    if (gesture.box_tool) {
      key(Qt::Key_Z);
      EXPECT_TRUE(tools().boxArmed());
    }
    const QPointF from = axes().topLeft() + QPointF(40, 30);
    const QPointF to = axes().topLeft() + QPointF(160, 110);
    const double x1 = xAt(from);
    const double x2 = xAt(to);
    const double y_top = yAt(from);
    const double y_bottom = yAt(to);
    const QImage unboxed = canvas().picture();
    mouse(QEvent::MouseButtonPress, from, gesture.button, gesture.button, gesture.modifiers);
    mouse(QEvent::MouseMove, to, Qt::NoButton, gesture.button, gesture.modifiers);
    settle();
    EXPECT_TRUE(tools().boxDrawing());
    const QPoint inside_box = ((from + to) / 2 * ratio()).toPoint();
    EXPECT_NE(canvas().picture().pixel(inside_box), unboxed.pixel(inside_box))
        << "the box's inside is tinted";
    mouse(QEvent::MouseButtonRelease, to, gesture.button, Qt::NoButton, gesture.modifiers);
    settle();
    EXPECT_FALSE(tools().boxDrawing());
    EXPECT_NEAR(view().x.lower, x1, 1e-9);
    EXPECT_NEAR(view().x.upper, x2, 1e-9);
    EXPECT_NEAR(view().y.lower, y_bottom, 1e-9);
    EXPECT_NEAR(view().y.upper, y_top, 1e-9);
    EXPECT_FALSE(tools().boxArmed());  // the Box tool arms one box
  }
}

// A double-click as Qt delivers it (press, release, double-click,
// release) fits the view, and its presses pan nothing.
TEST_F(PlotCanvasTest, ADoubleClickFits) {
  const PlotView fitted = view();
  key(Qt::Key_Plus);
  drag(centre(), centre() + QPointF(30, 20), Qt::LeftButton);
  ASSERT_FALSE(same_view(view(), fitted));
  doubleClick(centre());
  EXPECT_TRUE(same_view(view(), fitted));
}

}  // namespace
}  // namespace potential
