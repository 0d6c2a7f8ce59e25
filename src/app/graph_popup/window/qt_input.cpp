// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/qt_input.hpp"

#include <QMouseEvent>
#include <QWheelEvent>

namespace potential {

namespace {

// Translates Qt's mouse and wheel events into the tools' terms, and the tools' key chords into Qt
// shortcuts, keeping no state between calls. The two event functions share the button and modifier
// helpers, while key_sequence() relies on qt_key(). This check stops the build if the letters span
// different distances in the two enums, since qt_key() works letters out by their offset from a.
static_assert(static_cast<int>(Key::z) - static_cast<int>(Key::a) == Qt::Key_Z - Qt::Key_A);

// Qt's key for each of the tools' keys.
Qt::Key qt_key(Key key) {
  switch (key) {
    case Key::backspace:
      return Qt::Key_Backspace;
    case Key::tab:
      return Qt::Key_Tab;
    case Key::return_key:
      return Qt::Key_Return;
    case Key::enter:
      return Qt::Key_Enter;
    case Key::escape:
      return Qt::Key_Escape;
    case Key::space:
      return Qt::Key_Space;
    case Key::delete_key:
      return Qt::Key_Delete;
    case Key::home:
      return Qt::Key_Home;
    case Key::end:
      return Qt::Key_End;
    case Key::left:
      return Qt::Key_Left;
    case Key::right:
      return Qt::Key_Right;
    case Key::up:
      return Qt::Key_Up;
    case Key::down:
      return Qt::Key_Down;
    case Key::f1:
      return Qt::Key_F1;
    case Key::plus:
      return Qt::Key_Plus;
    case Key::equal:
      return Qt::Key_Equal;
    case Key::minus:
      return Qt::Key_Minus;
    case Key::question:
      return Qt::Key_Question;
    default:  // the letters, in order in both
      // Key::z lies as far from Key::a as Qt::Key_Z from Qt::Key_A, so it comes out as Qt::Key_Z.
      // A new key that is not a letter needs a case above, or it would be taken for an offset
      // here.
      return static_cast<Qt::Key>(Qt::Key_A + (static_cast<int>(key) - static_cast<int>(Key::a)));
  }
}

}  // namespace

// Modifiers other than these three, such as Meta, are dropped.
Modifiers modifiers_of(Qt::KeyboardModifiers modifiers) {
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

MouseButton button_of(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::left;
    case Qt::RightButton:
      return MouseButton::right;
    case Qt::MiddleButton:
      return MouseButton::middle;
    // Covers the extra buttons of some mice, and the NoButton that Qt reports for a move.
    default:
      return MouseButton::none;
  }
}

MouseButtons buttons_of(Qt::MouseButtons buttons) {
  return {buttons.testFlag(Qt::LeftButton), buttons.testFlag(Qt::RightButton),
          buttons.testFlag(Qt::MiddleButton)};
}

// The button is the one that caused the event, the buttons those held after it: on a release, the
// released one is named by the first and missing from the second.
PointerEvent pointer_event(PointerEvent::Kind kind, const QMouseEvent& event) {
  return {.kind = kind,
          .at = {event.position().x(), event.position().y()},
          .button = button_of(event.button()),
          .buttons = buttons_of(event.buttons()),
          .modifiers = modifiers_of(event.modifiers())};
}

std::optional<PointerEvent> wheel_event(const QWheelEvent& event) {
  // Eighths of a degree; a notch is fifteen degrees.
  constexpr double per_notch = 120;
  const int turned = event.angleDelta().y();
  if (turned == 0) {
    // The empty result makes PlotCanvas::wheelEvent() ignore the event.
    return std::nullopt;
  }
  // Dividing by a double keeps parts of a notch and the sign: a turn of 30 gives 0.25, one of -240
  // gives -2.
  return PointerEvent{.kind = PointerEvent::Kind::wheel,
                      .at = {event.position().x(), event.position().y()},
                      .buttons = buttons_of(event.buttons()),
                      .modifiers = modifiers_of(event.modifiers()),
                      .notches = turned / per_notch};
}

QKeySequence key_sequence(KeyChord chord) {
  Qt::KeyboardModifiers modifiers;
  if (chord.modifiers.shift) {
    modifiers |= Qt::ShiftModifier;
  }
  if (chord.modifiers.ctrl) {
    modifiers |= Qt::ControlModifier;
  }
  if (chord.modifiers.alt) {
    modifiers |= Qt::AltModifier;
  }
  // With ctrl set and Key::z, this gives the shortcut Ctrl+Z; with no modifier set, the key alone.
  return QKeySequence(QKeyCombination(modifiers, qt_key(chord.key)));
}

}  // namespace potential
