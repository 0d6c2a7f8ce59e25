// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/tools/input_events.hpp"

namespace potential {

// The graph window's commands.
enum class CommandId {
  back,
  forward,
  fit,
  box,
  log_x,
  log_y,
  grid,
  copy_image,
  help,
  copy_points,
  save,
  close,
  zoom_in,
  zoom_out,
  pan_left,
  pan_right,
  pan_up,
  pan_down,
  previous_sample,
  next_sample,
  first_sample,
  last_sample,
  mark,
  clear_marks,
};

// Where a command's control stands: a toolbar button (one that starts a new
// group comes after a separator), a button under the plot (the closing one
// at the far end), or only its keys.
enum class CommandPlace { toolbar, toolbar_group, button, closing_button, keys_only };

// What a command's control shows besides its text: nothing, whether the
// command is on (a checkable button), or whether it can be given now (a
// button disabled while there is nowhere to go).
enum class CommandState { plain, on_or_off, available_or_not };

// One of the window's commands: the one place that says what it is called,
// which keys give it, what its tooltip and the help say of it, and where
// its control stands. A shell makes its toolbar, buttons, shortcuts,
// tooltips and help from the table of these.
struct CommandEntry {
  CommandId id;
  std::string_view text;  // UTF-8
  std::vector<KeyChord> keys{};
  std::string_view tip{};    // what it does, for its tooltip
  std::string_view mouse{};  // the mouse's way to the same, if there is one
  CommandPlace place = CommandPlace::keys_only;
  CommandState state = CommandState::plain;
};

// Every command, in the order of the toolbar, the buttons and the help.
std::span<const CommandEntry> command_table();
const CommandEntry& command_entry(CommandId id);

// The command a key chord gives, if any. Shift is how '+' and '?' are
// typed on many layouts, so it is not asked for with the keys that stand
// for signs; with any other key, the modifiers must be the command's.
std::optional<CommandId> command_for(KeyChord chord);

// The command's keys as the keyboard's labels read them: "Backspace,
// Alt+Left".
std::string key_names(const CommandEntry& command);

// "The view before (Backspace, Alt+Left)", with the mouse's way after the
// keys where there is one.
std::string tooltip_of(const CommandEntry& command);

// A mouse gesture that is no command of its own, for the help.
struct HelpGesture {
  std::string_view what;
  std::string_view how;
};

// One line per gesture, then one per command: "Back: Backspace, Alt+Left".
std::string help_text(std::span<const HelpGesture> gestures,
                      std::span<const CommandEntry> commands);

// The window's help: its gestures and its whole command table.
std::string window_help_text();

// What the readout's line says while no sample is read out: where the
// controls are ("F1: the controls").
std::string controls_hint();

}  // namespace potential
