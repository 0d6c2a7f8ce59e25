// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/win32/win32_input.hpp"

#include <windows.h>

namespace potential {

namespace {

// The client position a mouse message's lParam holds: signed, since a
// captured pointer may be left of or above the window.
PixelPoint position_of(std::intptr_t lparam, double ratio) {
  // The cast to short brings back the sign that LOWORD drops: a low word of 0xFFF6 would read as
  // 65526, but as a short it is -10, which at a ratio of 2 gives -5.0.
  const auto x = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lparam)));
  const auto y = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lparam)));
  return {x / ratio, y / ratio};
}

}  // namespace

MouseButtons buttons_of_mouse_message(std::uintptr_t wparam) {
  return {(wparam & MK_LBUTTON) != 0, (wparam & MK_RBUTTON) != 0, (wparam & MK_MBUTTON) != 0};
}

// A mouse message's wParam has no bit for Alt, so the caller has to find its state and pass it in.
Modifiers modifiers_of_mouse_message(std::uintptr_t wparam, bool alt_down) {
  return {(wparam & MK_SHIFT) != 0, (wparam & MK_CONTROL) != 0, alt_down};
}

std::optional<PointerEvent> pointer_of_message(unsigned message, std::uintptr_t wparam,
                                               std::intptr_t lparam, double ratio, bool alt_down) {
  // Filled in before the message is known to be a pointer's; for another kind the fields mean
  // nothing, and the default case below drops them.
  PointerEvent event{.kind = PointerEvent::Kind::move,
                     .at = position_of(lparam, ratio),
                     .buttons = buttons_of_mouse_message(wparam),
                     .modifiers = modifiers_of_mouse_message(wparam, alt_down)};
  switch (message) {
    case WM_MOUSEMOVE:
      // A move leaves here with event.button untouched, since no one button caused it; those held
      // down are in event.buttons.
      return event;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      event.kind = PointerEvent::Kind::press;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      event.kind = PointerEvent::Kind::release;
      break;
    // Windows sends this in place of the second press, so a double-click arrives as press,
    // release, double_click, release.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      event.kind = PointerEvent::Kind::double_click;
      break;
    default:
      return std::nullopt;
  }
  // The first switch has let through just the nine button messages, so the default here is the
  // middle button. A message added above needs its case here too, or it is reported as middle.
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      event.button = MouseButton::left;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      event.button = MouseButton::right;
      break;
    default:
      event.button = MouseButton::middle;
      break;
  }
  return event;
}

PointerEvent wheel_of_message(std::uintptr_t wparam, PixelPoint client, double ratio,
                              bool alt_down) {
  // Signed, as the wheel turns both ways: a high word of 0xFF88 is -120, one notch back. The
  // division below is in floating point, so a fine wheel's turn of 30 gives 0.25 and is not lost.
  const auto turned = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(wparam)));
  const auto keys = static_cast<std::uintptr_t>(LOWORD(static_cast<DWORD_PTR>(wparam)));
  return {.kind = PointerEvent::Kind::wheel,
          .at = {client.x / ratio, client.y / ratio},
          .buttons = buttons_of_mouse_message(keys),
          .modifiers = modifiers_of_mouse_message(keys, alt_down),
          .notches = static_cast<double>(turned) / WHEEL_DELTA};
}

std::optional<Key> key_of_virtual_key(unsigned virtual_key) {
  // The virtual-key codes of the letters are their capitals' ASCII codes, whether or not Shift is
  // down. 'C' is 2 past 'A' and so gives Key::a + 2, which needs Key to list its letters in order
  // without gaps.
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    return static_cast<Key>(static_cast<int>(Key::a) + static_cast<int>(virtual_key - 'A'));
  }
  switch (virtual_key) {
    case VK_BACK:
      return Key::backspace;
    case VK_TAB:
      return Key::tab;
    case VK_RETURN:
      return Key::return_key;
    case VK_ESCAPE:
      return Key::escape;
    case VK_SPACE:
      return Key::space;
    case VK_DELETE:
      return Key::delete_key;
    case VK_HOME:
      return Key::home;
    case VK_END:
      return Key::end;
    case VK_LEFT:
      return Key::left;
    case VK_RIGHT:
      return Key::right;
    case VK_UP:
      return Key::up;
    case VK_DOWN:
      return Key::down;
    case VK_F1:
      return Key::f1;
    default:
      return std::nullopt;
  }
}

// Letters give nothing here, so a keystroke that key_of_virtual_key has named is not named again
// by its character.
std::optional<Key> key_of_character(char32_t character) {
  switch (character) {
    case U'+':
      return Key::plus;
    case U'=':
      return Key::equal;
    case U'-':
      return Key::minus;
    case U'?':
      return Key::question;
    default:
      return std::nullopt;
  }
}

}  // namespace potential
