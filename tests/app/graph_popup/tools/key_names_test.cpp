// SPDX-License-Identifier: GPL-3.0-or-later
// Keys named as desktops on Linux write shortcuts, which is how the help,
// the tooltips and the README name them.
#include "app/graph_popup/tools/key_names.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

constexpr Modifiers alt{.alt = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};

TEST(KeyNames, AsTheKeyboardsLabelsReadThem) {
  struct Case {
    KeyChord chord;
    const char* name;
  };
  const Case cases[] = {
      {{Key::backspace}, "Backspace"},
      {{Key::left, alt}, "Alt+Left"},
      {{Key::c, {.shift = true, .ctrl = true}}, "Ctrl+Shift+C"},
      {{Key::c, ctrl}, "Ctrl+C"},
      {{Key::s, ctrl}, "Ctrl+S"},
      {{Key::left, shift}, "Shift+Left"},
      {{Key::down, {.shift = true, .ctrl = true, .alt = true}}, "Ctrl+Alt+Shift+Down"},
      {{Key::f1}, "F1"},
      {{Key::question}, "?"},
      {{Key::plus}, "+"},
      {{Key::equal}, "="},
      {{Key::minus}, "-"},
      {{Key::delete_key}, "Del"},
      {{Key::escape}, "Esc"},
      {{Key::return_key}, "Return"},
      {{Key::enter}, "Enter"},
      {{Key::space}, "Space"},
      {{Key::home}, "Home"},
      {{Key::end}, "End"},
      {{Key::a}, "A"},
      {{Key::m}, "M"},
      {{Key::z}, "Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_name(c.chord), c.name);
  }
}

}  // namespace
}  // namespace potential
