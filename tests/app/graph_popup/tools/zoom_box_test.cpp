// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom box: the gestures that draw it, the box shown while it is
// drawn, the slip it ignores, and Esc, which lets go of it.
#include "app/graph_popup/tools/zoom_box.hpp"

#include "app/graph_popup/scene/plot_look.hpp"
#include "tools_fixture.hpp"

namespace potential {
namespace {

using test_support::ctrl;
using test_support::same_view;
using BoxZoomTest = test_support::PlotToolsTest;

// A box covers the pixels from the press's to the release's, both counted:
// under four either way it is a slip of the hand.
TEST(ZoomBox, ABoxUnderFourPixelsEitherWayIsASlip) {
  struct Case {
    PixelPoint from;
    PixelPoint to;
    bool chosen;
  };
  const Case cases[] = {
      {{100, 100}, {103, 103}, true},     {{100, 100}, {102, 180}, false},
      {{100, 100}, {180, 102}, false},    {{103, 103}, {100, 100}, true},
      {{100.9, 100}, {103.0, 140}, true}, {{100.9, 100}, {102.9, 140}, false},
      {{100, 100}, {100, 100}, false},
  };
  for (const Case& c : cases) {
    ZoomBox box;
    box.begin(c.from);
    EXPECT_TRUE(box.drawing());
    const std::optional<PixelRect> chosen = box.finish(c.to);
    EXPECT_EQ(chosen.has_value(), c.chosen)
        << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    EXPECT_FALSE(box.drawing());
  }
  ZoomBox idle;
  EXPECT_FALSE(idle.finish({10, 10}).has_value());
  EXPECT_FALSE(idle.cancel());
}

// Right-drag, Ctrl + drag, or Z and a drag: the view becomes the box.
TEST_F(BoxZoomTest, DraggingABoxZoomsToIt) {
  struct Gesture {
    const char* name;
    MouseButton button;
    Modifiers modifiers;
    bool box_tool;
  };
  const Gesture gestures[] = {{"right-drag", MouseButton::right, {}, false},
                              {"Ctrl + drag", MouseButton::left, ctrl, false},
                              {"Z, then drag", MouseButton::left, {}, true}};
  for (const Gesture& gesture : gestures) {
    SCOPED_TRACE(gesture.name);
    person.key(Key::r);
    if (gesture.box_tool) {
      person.key(Key::z);
      EXPECT_TRUE(tools.boxArmed());
      EXPECT_TRUE(tools.isOn(CommandId::box));
    }
    const PixelRect inside = person.axes();
    const PixelPoint from{inside.left + 160, inside.top + 110};  // drawn up and to the left
    const PixelPoint to{inside.left + 40, inside.top + 30};
    const double x1 = person.xAt(to);
    const double x2 = person.xAt(from);
    const double y_top = person.yAt(to);
    const double y_bottom = person.yAt(from);
    person.drag(from, to, gesture.button, gesture.modifiers);
    const PlotView now = view();
    EXPECT_NEAR(now.x.lower, x1, 1e-9);
    EXPECT_NEAR(now.x.upper, x2, 1e-9);
    EXPECT_NEAR(now.y.lower, y_bottom, 1e-9);
    EXPECT_NEAR(now.y.upper, y_top, 1e-9);
    EXPECT_FALSE(tools.boxDrawing());
    person.key(Key::backspace);  // one step
    EXPECT_TRUE(same_view(view(), tools.samples().fittedView(Scale::linear, Scale::linear)));
    // The Box tool arms one box: after its zoom nothing is armed, so that
    // an Esc to leave the tool is never one too many.
    EXPECT_FALSE(tools.boxArmed());
    EXPECT_FALSE(tools.isOn(CommandId::box));
  }
}

// A slip of the hand with the Box tool is no zoom, and the tool stays armed
// for the box meant; Z again, or Esc, lets go of it.
TEST_F(BoxZoomTest, TheBoxToolStaysArmedUntilItsBoxIsDrawn) {
  person.key(Key::z);
  const PixelRect inside = person.axes();
  const PixelPoint at{inside.left + 60, inside.top + 60};
  person.drag(at, {at.x + 2, at.y + 2}, MouseButton::left);
  EXPECT_TRUE(tools.boxArmed());
  person.key(Key::z);
  EXPECT_FALSE(tools.boxArmed());
}

// While it is dragged the box is drawn on the overlay, over the graph's
// picture, as the rectangle from the press to the pointer in device
// pixels; its release zooms and takes it away.
TEST_F(BoxZoomTest, TheBoxIsDrawnOnTheOverlayWhileDragged) {
  Viewport sharp = test_support::plot_area;
  sharp.ratio = 2;
  tools.resize(sharp);
  const PixelPoint from = person.centre();
  const PixelPoint to = from + PixelPoint{80, 60};
  person.press(from, MouseButton::right);
  person.moveHolding(to, MouseButton::right);
  tools.takeChanges();
  person.moveHolding(to + PixelPoint{10, 5}, MouseButton::right);
  const Changes changes = tools.takeChanges();
  EXPECT_TRUE(changes.overlay);
  EXPECT_FALSE(changes.graph);

  const PlotScene scene = tools.scene();
  const Box* box = nullptr;
  for (const ScenePrimitive& primitive : scene.overlay) {
    if (const auto* shape = std::get_if<Box>(&primitive.shape)) {
      box = shape;
    }
  }
  ASSERT_NE(box, nullptr);
  // Crisp on the device's pixels: a 2-pixel line (1 at scale 2) on edges.
  EXPECT_NEAR(box->rect.left, from.x * 2, 1);
  EXPECT_NEAR(box->rect.top, from.y * 2, 1);
  EXPECT_NEAR(box->rect.right, (to.x + 10) * 2, 1);
  EXPECT_NEAR(box->rect.bottom, (to.y + 5) * 2, 1);
  EXPECT_EQ(box->fill, plot_look::zoom_box_fill);
  for (const ScenePrimitive& primitive : scene.graph) {
    EXPECT_FALSE(std::holds_alternative<Box>(primitive.shape) &&
                 std::get<Box>(primitive.shape).fill == plot_look::zoom_box_fill);
  }

  person.release(to + PixelPoint{10, 5}, MouseButton::right);
  const Changes released = tools.takeChanges();
  EXPECT_TRUE(released.graph);
  EXPECT_TRUE(released.overlay);
  for (const ScenePrimitive& primitive : tools.scene().overlay) {
    EXPECT_FALSE(std::holds_alternative<Box>(primitive.shape));
  }
}

TEST_F(BoxZoomTest, EscapeDuringABoxCancelsItAndKeepsTheWindow) {
  const PlotView before = view();
  const PixelPoint from = person.centre();
  person.press(from, MouseButton::right);
  person.moveHolding(from + PixelPoint{80, 60}, MouseButton::right);
  EXPECT_TRUE(tools.boxDrawing());
  EXPECT_EQ(person.key(Key::escape), ShellRequest::none);
  EXPECT_FALSE(tools.boxDrawing());
  EXPECT_FALSE(tools.sceneRequest().zoom_box.has_value());
  person.moveHolding(from + PixelPoint{120, 90}, MouseButton::right);  // the rest draws nothing
  EXPECT_FALSE(tools.boxDrawing());
  person.release(from + PixelPoint{120, 90}, MouseButton::right);
  EXPECT_TRUE(same_view(view(), before));
  EXPECT_FALSE(tools.history().canGoBack());

  person.drag(from, from + PixelPoint{2, 2}, MouseButton::right);  // a slip, not a zoom
  EXPECT_TRUE(same_view(view(), before));
  EXPECT_FALSE(tools.history().canGoBack());
}

}  // namespace
}  // namespace potential
