// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "app/graph_popup/tools/input_events.hpp"

namespace potential {

// A key chord as the keyboard's labels read it, the way desktops on Linux
// write shortcuts: the modifiers in the order Ctrl, Alt, Shift, each with a
// "+", then the key ("Backspace", "Alt+Left", "Ctrl+Shift+C", "F1", "?",
// "Del", "Esc"). The help, the tooltips and the README's controls table
// all name keys this way.
std::string key_name(KeyChord chord);

}  // namespace potential
