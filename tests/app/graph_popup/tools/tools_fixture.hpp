// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's tools on a plot area of the size the window's plot has at
// its first size, and the gestures a person makes over it, in the shell's
// logical pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/graph_popup/tools/plot_tools.hpp"

namespace potential {

// A position moved by an offset, for the tests' gestures.
inline PixelPoint operator+(PixelPoint a, PixelPoint b) {
  return {a.x + b.x, a.y + b.y};
}

}  // namespace potential

namespace potential::test_support {

// Not sorted by x, and with a point that doubles back: array order and x
// order differ. The last value is zero, like the second profile's.
inline const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1, 0.4};
inline const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0, 0.0};

inline constexpr Viewport plot_area{704, 408, 1};

inline bool same_view(const PlotView& a, const PlotView& b) {
  const auto close = [](double p, double q) { return std::fabs(p - q) <= 1e-9 * std::fabs(q); };
  return close(a.x.lower, b.x.lower) && close(a.x.upper, b.x.upper) &&
         close(a.y.lower, b.y.lower) && close(a.y.upper, b.y.upper) && a.x.scale == b.x.scale &&
         a.y.scale == b.y.scale;
}

inline MouseButtons held(MouseButton button) {
  return {.left = button == MouseButton::left,
          .right = button == MouseButton::right,
          .middle = button == MouseButton::middle};
}

// What a person does, as a shell hands it over.
class Gestures {
 public:
  explicit Gestures(PlotTools& tools) : tools_(tools) {}

  // A sample's place on the screen, in logical pixels.
  PixelPoint pixelOf(int sample) const {
    const auto i = static_cast<std::size_t>(sample);
    const PixelPoint device =
        tools_.frame().pixelOf(tools_.samples().x()[i], tools_.samples().y()[i]);
    return logical(device);
  }
  // The axes' area, and its centre, in logical pixels.
  PixelRect axes() const {
    const PixelRect& device = tools_.frame().axes;
    const double r = tools_.viewport().ratio;
    return {device.left / r, device.top / r, device.right / r, device.bottom / r};
  }
  PixelPoint centre() const {
    const PixelRect inside = axes();
    return {std::floor((inside.left + inside.right) / 2),
            std::floor((inside.top + inside.bottom) / 2)};
  }
  // The data's coordinates at a logical pixel.
  double xAt(PixelPoint at) const { return tools_.frame().xAt(at.x * tools_.viewport().ratio); }
  double yAt(PixelPoint at) const { return tools_.frame().yAt(at.y * tools_.viewport().ratio); }

  void hover(PixelPoint at) { send({PointerEvent::Kind::move, at}); }
  void leave() { send({PointerEvent::Kind::leave}); }
  void press(PixelPoint at, MouseButton button, Modifiers modifiers = {}) {
    send({PointerEvent::Kind::press, at, button, held(button), modifiers});
  }
  void moveHolding(PixelPoint at, MouseButton button, Modifiers modifiers = {}) {
    send({PointerEvent::Kind::move, at, MouseButton::none, held(button), modifiers});
  }
  void release(PixelPoint at, MouseButton button, Modifiers modifiers = {}) {
    send({PointerEvent::Kind::release, at, button, {}, modifiers});
  }
  void drag(PixelPoint from, PixelPoint to, MouseButton button, Modifiers modifiers = {}) {
    press(from, button, modifiers);
    moveHolding({(from.x + to.x) / 2, (from.y + to.y) / 2}, button, modifiers);
    moveHolding(to, button, modifiers);
    release(to, button, modifiers);
  }
  void doubleClick(PixelPoint at) {
    press(at, MouseButton::left);
    release(at, MouseButton::left);
    send({PointerEvent::Kind::double_click, at, MouseButton::left, held(MouseButton::left)});
    release(at, MouseButton::left);
  }
  void wheel(PixelPoint at, double notches) {
    send({.kind = PointerEvent::Kind::wheel, .at = at, .notches = notches});
  }
  ShellRequest key(Key key, Modifiers modifiers = {}) { return tools_.key({key, modifiers}); }

 private:
  PixelPoint logical(PixelPoint device) const {
    const double r = tools_.viewport().ratio;
    return {device.x / r, device.y / r};
  }
  void send(const PointerEvent& event) { tools_.pointer(event); }

  PlotTools& tools_;
};

class PlotToolsTest : public ::testing::Test {
 protected:
  PlotView view() const { return tools.view(); }

  PlotTools tools{{"V tegen x", unsorted_x, unsorted_y}, plot_area};
  Gestures person{tools};
};

inline constexpr Modifiers shift{.shift = true};
inline constexpr Modifiers ctrl{.ctrl = true};
inline constexpr Modifiers alt{.alt = true};

}  // namespace potential::test_support
