// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/key_names.hpp"

#include <string_view>

namespace potential {

namespace {

// Builds the text of a keyboard shortcut: key_name puts the held modifiers in a fixed order and
// then adds the label that label_of gives for the key. Keys with a label of their own are cases of
// the switch, and what falls through is taken for a letter.
std::string_view label_of(Key key) {
  switch (key) {
    case Key::backspace:
      return "Backspace";
    case Key::tab:
      return "Tab";
    case Key::return_key:
      return "Return";
    case Key::enter:
      return "Enter";
    case Key::escape:
      return "Esc";
    case Key::space:
      return "Space";
    case Key::delete_key:
      return "Del";
    case Key::home:
      return "Home";
    case Key::end:
      return "End";
    case Key::left:
      return "Left";
    case Key::right:
      return "Right";
    case Key::up:
      return "Up";
    case Key::down:
      return "Down";
    case Key::f1:
      return "F1";
    case Key::plus:
      return "+";
    case Key::equal:
      return "=";
    case Key::minus:
      return "-";
    case Key::question:
      return "?";
    default:
      break;
  }
  // The letters, in order, labelled as the keycaps are: in capitals.
  static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The letters of Key must be consecutive from Key::a: a key two places on gives index 2 and "C".
  // A new key that is no letter needs its own case, since substr throws for an index above 26, and
  // a key before Key::a wraps round to a huge one.
  const auto index = static_cast<std::size_t>(key) - static_cast<std::size_t>(Key::a);
  return letters.substr(index, 1);
}

}  // namespace

std::string key_name(KeyChord chord) {
  std::string name;
  if (chord.modifiers.ctrl) {
    name += "Ctrl+";
  }
  if (chord.modifiers.alt) {
    name += "Alt+";
  }
  if (chord.modifiers.shift) {
    name += "Shift+";
  }
  name += label_of(chord.key);
  return name;
}

}  // namespace potential
