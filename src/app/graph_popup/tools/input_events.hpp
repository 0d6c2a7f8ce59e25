// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/plotting/pixel_space.hpp"

// What a shell hands the tools of what the person did, in no toolkit's
// terms: the shell translates its own events into these.
namespace potential {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  bool operator==(const Modifiers&) const = default;
};

enum class MouseButton { none, left, right, middle };

// The buttons held, after the event.
struct MouseButtons {
  bool left = false;
  bool right = false;
  bool middle = false;

  bool any() const { return left || right || middle; }
  bool holds(MouseButton button) const {
    return (button == MouseButton::left && left) || (button == MouseButton::right && right) ||
           (button == MouseButton::middle && middle);
  }
  bool operator==(const MouseButtons&) const = default;
};

// One event of the pointer over the plot's area, at a position in its
// logical pixels (the shell's own, before the device pixel ratio), from its
// top left corner.
struct PointerEvent {
  enum class Kind { move, press, release, double_click, wheel, leave };
  Kind kind;
  PixelPoint at{};
  MouseButton button = MouseButton::none;  // pressed or released
  MouseButtons buttons{};                  // held after the event
  Modifiers modifiers{};
  // For a wheel: notches turned, away from the person positive; a fine
  // wheel gives fractions of one.
  double notches = 0;
};

// The keys the tools know, whatever the keyboard's layout made of them:
// the shell gives the key a press stands for ('+' typed as Shift and '='
// is plus).
enum class Key {
  backspace,
  tab,
  return_key,
  enter,  // the keypad's
  escape,
  space,
  delete_key,
  home,
  end,
  left,
  right,
  up,
  down,
  f1,
  plus,
  equal,
  minus,
  question,
  a,
  b,
  c,
  d,
  e,
  f,
  g,
  h,
  i,
  j,
  k,
  l,
  m,
  n,
  o,
  p,
  q,
  r,
  s,
  t,
  u,
  v,
  w,
  x,
  y,
  z,
};

struct KeyChord {
  Key key;
  Modifiers modifiers{};

  bool operator==(const KeyChord&) const = default;
};

// The plot's area as the shell shows it: its size in logical pixels, and
// how many device pixels each of those is.
struct Viewport {
  double width;
  double height;
  double ratio = 1;

  bool operator==(const Viewport&) const = default;
};

}  // namespace potential
