// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's commands, in one table: what each is called, its
// keys, its tooltip and where its control stands. What each does is the
// tools' (plot_tools.cpp) or, for the shell's own, the shell's.
#include "app/graph_popup/tools/commands.hpp"

#include <algorithm>

#include "app/graph_popup/tools/key_names.hpp"
#include "app/graph_popup/tools/tool_look.hpp"

namespace potential {

namespace {

// Modifier sets compare as a whole, so a row listed with one of these matches only when the
// remaining modifiers are up, apart from Shift on sign keys.
constexpr Modifiers alt{.alt = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl_shift{.shift = true, .ctrl = true};

// Built at the first call and kept for the rest of the process, so the spans, references and
// string views handed out below stay valid. A row that names no place or state gets the defaults
// of CommandEntry: keys only, plain.
const std::vector<CommandEntry>& table() {
  using enum CommandId;
  using enum CommandPlace;
  using enum CommandState;
  static const std::vector<CommandEntry> commands = {
      {.id = back,
       .text = "Back",
       .keys = {{Key::backspace}, {Key::left, alt}},
       .tip = "The view before",
       .place = toolbar,
       .state = available_or_not},
      {.id = forward,
       .text = "Forward",
       .keys = {{Key::right, alt}},
       .tip = "The view after",
       .place = toolbar,
       .state = available_or_not},
      {.id = fit,
       .text = "Fit",
       .keys = {{Key::r}},
       .tip = "Fit the view to the data",
       .mouse = "double-click",
       .place = toolbar},
      {.id = box,
       .text = "Box",
       .keys = {{Key::z}},
       .tip = "Drag a box to zoom to",
       .mouse = "right-drag, Ctrl+drag",
       .place = toolbar_group,
       .state = on_or_off},
      {.id = log_x,
       .text = "Log x",
       .keys = {{Key::k}},
       .tip = "Logarithmic x axis",
       .place = toolbar,
       .state = on_or_off},
      {.id = log_y,
       .text = "Log y",
       .keys = {{Key::l}},
       .tip = "Logarithmic value axis",
       .place = toolbar,
       .state = on_or_off},
      {.id = grid,
       .text = "Grid",
       .keys = {{Key::g}},
       .tip = "Show the grid",
       .place = toolbar,
       .state = on_or_off},
      {.id = copy_image,
       .text = "Copy image",
       .keys = {{Key::c, ctrl_shift}},
       .tip = "Copy the graph as an image",
       .place = toolbar_group},
      {.id = help,
       .text = "Help",
       .keys = {{Key::f1}, {Key::question}},
       .tip = "The controls",
       .place = toolbar},
      {.id = copy_points,
       .text = "Copy points",
       .keys = {{Key::c, ctrl}},
       .tip = "One line per point, x and y separated by a tab",
       .place = button},
      {.id = save,
       .text = "Save\u2026",
       .keys = {{Key::s, ctrl}},
       .tip = "The graph as PNG, JPEG, PDF or SVG, or its points as CSV or TSV, by the name's "
              "extension",
       .place = button},
      {.id = close,
       .text = "Close",
       .keys = {{Key::escape}, {Key::q}, {Key::w, ctrl}},
       .tip = "Close the graph; first lets go of a drag, the box tool or the help",
       .place = closing_button},
      {.id = zoom_in, .text = "Zoom in", .keys = {{Key::plus}, {Key::equal}}},
      {.id = zoom_out, .text = "Zoom out", .keys = {{Key::minus}}},
      {.id = pan_left, .text = "Pan left", .keys = {{Key::left, shift}}},
      {.id = pan_right, .text = "Pan right", .keys = {{Key::right, shift}}},
      {.id = pan_up, .text = "Pan up", .keys = {{Key::up, shift}}},
      {.id = pan_down, .text = "Pan down", .keys = {{Key::down, shift}}},
      {.id = previous_sample, .text = "Previous sample", .keys = {{Key::left}}},
      {.id = next_sample, .text = "Next sample", .keys = {{Key::right}}},
      {.id = first_sample, .text = "First sample", .keys = {{Key::home}}},
      {.id = last_sample, .text = "Last sample", .keys = {{Key::end}}},
      // Keys only: a click on a button would take the pointer off the
      // sample to be marked.
      {.id = mark,
       .text = "Mark the sample",
       .keys = {{Key::m}},
       .tip = "Pin the sample read out as mark A, then B; again on a marked sample unpins it"},
      {.id = clear_marks, .text = "Clear the marks", .keys = {{Key::delete_key}}},
  };
  return commands;
}

// A sign that gets a row in the table has to be listed here as well; otherwise a layout that needs
// Shift to type it would no longer match a row without Shift.
bool is_sign(Key key) {
  return key == Key::plus || key == Key::equal || key == Key::minus || key == Key::question;
}

// Compares a row's chord with the pressed one. The pressed chord is a copy, so changing its Shift
// below does not reach the caller.
bool gives(KeyChord command_key, KeyChord pressed) {
  if (command_key.key != pressed.key) {
    return false;
  }
  // Takes Shift from the row, which makes that part of the comparison always agree. Question with
  // Shift held becomes plain question and gives help, while Ctrl with plus still differs in ctrl
  // and gives nothing. Left is no sign, so Shift+Left stays distinct from Left.
  if (is_sign(pressed.key)) {
    pressed.modifiers.shift = command_key.modifiers.shift;
  }
  return command_key.modifiers == pressed.modifiers;
}

// The keys, then the mouse's way, as one list.
std::string ways_of(const CommandEntry& command) {
  std::string ways = key_names(command);
  if (!command.mouse.empty()) {
    // The separator goes in only after a key name, so a command with a mouse way and no keys would
    // not start with a comma.
    ways += ways.empty() ? "" : ", ";
    ways += command.mouse;
  }
  return ways;
}

}  // namespace

std::span<const CommandEntry> command_table() {
  return table();
}

// Every CommandId must have a row, because the search result is dereferenced directly: a new
// enumerator needs its row in the table at the same time. The reference points into the table and
// stays valid for the process.
const CommandEntry& command_entry(CommandId id) {
  const auto& commands = table();
  return *std::find_if(commands.begin(), commands.end(),
                       [id](const CommandEntry& command) { return command.id == id; });
}

// The first row that matches wins, so a chord listed under two commands would reach only the
// earlier one. The Left key serves three commands by its modifiers: with Alt it gives back, with
// Shift pan_left, and alone previous_sample.
std::optional<CommandId> command_for(KeyChord chord) {
  for (const CommandEntry& command : table()) {
    for (const KeyChord& key : command.keys) {
      if (gives(key, chord)) {
        return command.id;
      }
    }
  }
  return std::nullopt;
}

// Names follow the order of the row's keys, and a command without keys gives an empty string,
// which ways_of() and tooltip_of() rely on to leave out separators and brackets.
std::string key_names(const CommandEntry& command) {
  std::string names;
  for (const KeyChord& key : command.keys) {
    names += names.empty() ? "" : ", ";
    names += key_name(key);
  }
  return names;
}

// The brackets appear only when there is a key or a mouse way to put in them.
std::string tooltip_of(const CommandEntry& command) {
  const std::string ways = ways_of(command);
  std::string tip(command.tip);
  return ways.empty() ? tip : tip + " (" + ways + ")";
}

// Gestures come first, then the commands in the order given. Each line ends in a newline, the last
// one included, and a command with no way to give it still gets its line, with nothing after the
// colon.
std::string help_text(std::span<const HelpGesture> gestures,
                      std::span<const CommandEntry> commands) {
  std::string text;
  for (const HelpGesture& gesture : gestures) {
    text.append(gesture.what).append(": ").append(gesture.how).append("\n");
  }
  for (const CommandEntry& command : commands) {
    text.append(command.text).append(": ").append(ways_of(command)).append("\n");
  }
  return text;
}

std::string window_help_text() {
  // HelpGesture only views its text, so this string needs a name and must live until help_text()
  // has copied it. The cast to int drops any fraction of the reach and keeps to_string() from
  // printing decimals.
  const std::string reading = "hover: the sample within " +
                              std::to_string(static_cast<int>(tool_look::readout_reach)) +
                              " pixels is circled";
  const HelpGesture gestures[] = {
      {"Read a value", reading},
      {"Zoom", "the wheel (over an axis: that axis only)"},
      {"Pan", "drag"},
  };
  return help_text(gestures, command_table());
}

// Shows the first key in the help row, so that row must keep at least one key, and reordering its
// keys changes this hint.
std::string controls_hint() {
  return key_name(command_entry(CommandId::help).keys.front()) + ": the controls";
}

}  // namespace potential
