// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "app/graph_popup/tools/input_events.hpp"

// Windows' messages in the tools' terms: the Win32 shell's one place for
// the translation. The message parameters come in as plain integers, so
// that the translation can be tested without a window.
namespace potential {

// The mouse buttons and modifiers a mouse message's wParam holds.
MouseButtons buttons_of_mouse_message(std::uintptr_t wparam);
Modifiers modifiers_of_mouse_message(std::uintptr_t wparam, bool alt_down);

// A press, release, move or double-click at the client position the
// message's lParam holds, in device pixels, given in logical pixels at
// `ratio` device pixels each. Nothing for a message of another kind.
std::optional<PointerEvent> pointer_of_message(unsigned message, std::uintptr_t wparam,
                                               std::intptr_t lparam, double ratio, bool alt_down);

// A turn of the wheel (WM_MOUSEWHEEL), in notches of WHEEL_DELTA, at
// `client` (the message gives the screen's position), in logical pixels.
PointerEvent wheel_of_message(std::uintptr_t wparam, PixelPoint client, double ratio,
                              bool alt_down);

// The key a WM_KEYDOWN or WM_SYSKEYDOWN names, where it is one the tools
// know by its place on the keyboard (letters, arrows, F1, Home, End,
// Delete, Backspace, Esc, Tab, Return, Space); the signs (+ = - ?) differ
// between layouts and come from the character they type (key_of_character).
std::optional<Key> key_of_virtual_key(unsigned virtual_key);

// The key a WM_CHAR's character stands for, for the signs: '+' typed as
// Shift and '=' is plus.
std::optional<Key> key_of_character(char32_t character);

}  // namespace potential
