// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's events in the tools' terms: modifiers, buttons, the pointer's place,
// the wheel's notches, and keys, whose names the tools write as Qt writes
// them for the desktop.
#include "app/graph_popup/window/qt_input.hpp"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWheelEvent>
#include <optional>
#include <string>

#include "app/graph_popup/tools/commands.hpp"
#include "app/graph_popup/tools/key_names.hpp"

namespace potential {
namespace {

TEST(QtInput, ModifiersAndButtonsAreTheToolsOwn) {
  struct ModifierCase {
    Qt::KeyboardModifiers qt;
    Modifiers tools;
  };
  const ModifierCase modifiers[] = {
      {Qt::NoModifier, {}},
      {Qt::ShiftModifier, {.shift = true}},
      {Qt::ControlModifier, {.ctrl = true}},
      {Qt::AltModifier, {.alt = true}},
      {Qt::ControlModifier | Qt::ShiftModifier, {.shift = true, .ctrl = true}},
      {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
       {.shift = true, .ctrl = true, .alt = true}},
      // The keypad's keys are the keys they stand for; Meta (the logo key)
      // is the desktop's.
      {Qt::KeypadModifier, {}},
      {Qt::MetaModifier, {}},
  };
  for (const ModifierCase& c : modifiers) {
    EXPECT_EQ(modifiers_of(c.qt), c.tools) << c.qt;
  }

  struct ButtonCase {
    Qt::MouseButton qt;
    MouseButton tools;
  };
  const ButtonCase buttons[] = {
      {Qt::NoButton, MouseButton::none},     {Qt::LeftButton, MouseButton::left},
      {Qt::RightButton, MouseButton::right}, {Qt::MiddleButton, MouseButton::middle},
      {Qt::BackButton, MouseButton::none},   {Qt::ForwardButton, MouseButton::none}};
  for (const ButtonCase& c : buttons) {
    EXPECT_EQ(button_of(c.qt), c.tools) << c.qt;
  }
  EXPECT_EQ(buttons_of(Qt::NoButton), MouseButtons{});
  EXPECT_EQ(buttons_of(Qt::LeftButton | Qt::MiddleButton),
            (MouseButtons{.left = true, .middle = true}));
  EXPECT_EQ(buttons_of(Qt::RightButton | Qt::BackButton), MouseButtons{.right = true});
}

// A mouse event at its place in the widget's logical pixels, fractions
// kept (a high-density screen's pointer falls between them), with the
// button it is for and those held after it.
TEST(QtInput, APointerEventKeepsItsPlaceButtonsAndModifiers) {
  const QPointF at(10.5, 20.25);
  const QMouseEvent press(QEvent::MouseButtonPress, at, at + QPointF(100, 100), Qt::RightButton,
                          Qt::RightButton | Qt::LeftButton, Qt::ControlModifier);
  const PointerEvent event = pointer_event(PointerEvent::Kind::press, press);
  EXPECT_EQ(event.kind, PointerEvent::Kind::press);
  EXPECT_EQ(event.at.x, 10.5);
  EXPECT_EQ(event.at.y, 20.25);
  EXPECT_EQ(event.button, MouseButton::right);
  EXPECT_EQ(event.buttons, (MouseButtons{.left = true, .right = true}));
  EXPECT_EQ(event.modifiers, Modifiers{.ctrl = true});

  const QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
  const PointerEvent released = pointer_event(PointerEvent::Kind::release, release);
  EXPECT_EQ(released.button, MouseButton::left);
  EXPECT_FALSE(released.buttons.any());
}

// A notch is 120 eighths of a degree; a fine wheel's fractions add up; a
// sideways turn is not the wheel's zoom.
TEST(QtInput, TheWheelTurnsInNotches) {
  struct Case {
    QPoint angle;
    std::optional<double> notches;
  };
  const Case cases[] = {
      {{0, 120}, 1},          {{0, -240}, -2},          {{0, 60}, 0.5},
      {{0, 15}, 0.125},       {{120, 0}, std::nullopt}, {{40, 120}, 1},
      {{0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    const QWheelEvent turn(QPointF(30.5, 40), QPointF(300, 400), QPoint(), c.angle, Qt::NoButton,
                           Qt::ShiftModifier, Qt::NoScrollPhase, false);
    const std::optional<PointerEvent> event = wheel_event(turn);
    ASSERT_EQ(event.has_value(), c.notches.has_value()) << c.angle.x() << "," << c.angle.y();
    if (event) {
      EXPECT_EQ(event->kind, PointerEvent::Kind::wheel);
      EXPECT_EQ(event->notches, *c.notches);
      EXPECT_EQ(event->at.x, 30.5);
      EXPECT_EQ(event->modifiers, Modifiers{.shift = true});
    }
  }
}

// Every key the tools know, alone and with each modifier: the shortcut the
// Qt shell gives it is named by Qt, for the desktop, as the tools name it
// in the help, the tooltips and the README, and reads back to the same.
TEST(QtInput, TheToolsNameEachKeyAsQtWritesIt) {
  const Modifiers chords[] = {{},
                              {.shift = true},
                              {.ctrl = true},
                              {.alt = true},
                              {.shift = true, .ctrl = true},
                              {.shift = true, .ctrl = true, .alt = true}};
  for (int k = static_cast<int>(Key::backspace); k <= static_cast<int>(Key::z); ++k) {
    for (const Modifiers& modifiers : chords) {
      const KeyChord chord{static_cast<Key>(k), modifiers};
      const QKeySequence sequence = key_sequence(chord);
      EXPECT_EQ(sequence.toString(QKeySequence::NativeText).toStdString(), key_name(chord));
      EXPECT_EQ(QKeySequence::fromString(QString::fromStdString(key_name(chord)),
                                         QKeySequence::NativeText),
                sequence)
          << key_name(chord);
    }
  }
}

}  // namespace
}  // namespace potential
