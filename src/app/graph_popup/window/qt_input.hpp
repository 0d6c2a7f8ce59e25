// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <optional>

#include "app/graph_popup/tools/input_events.hpp"

class QMouseEvent;
class QWheelEvent;

namespace potential {

// Qt's events in the tools' terms, and back: the Qt shell's one place for
// the translation.

Modifiers modifiers_of(Qt::KeyboardModifiers modifiers);
MouseButton button_of(Qt::MouseButton button);
MouseButtons buttons_of(Qt::MouseButtons buttons);

// A press, release, move or double-click at its position in the widget's
// logical pixels.
PointerEvent pointer_event(PointerEvent::Kind kind, const QMouseEvent& event);
// A turn of the wheel in notches (a fine wheel's eighths of a degree add up
// to fractions of one); nothing for a sideways turn.
std::optional<PointerEvent> wheel_event(const QWheelEvent& event);

// The key a chord names as Qt's shortcut for it.
QKeySequence key_sequence(KeyChord chord);

}  // namespace potential
