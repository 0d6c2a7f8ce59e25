// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <span>
#include <vector>

class QAction;
class QDialogButtonBox;
class QToolBar;
class QWidget;

namespace potential {

// Where a command's control stands: a toolbar button (one that starts a new
// group comes after a separator), a button under the plot (the closing one
// at the far end), or only its keys.
enum class CommandPlace { toolbar, toolbar_group, button, closing_button, keys_only };

// One of the window's commands: the one place that says what it is called,
// which keys give it, what its tooltip and the help say of it, and what it
// does. The toolbar, the buttons, the shortcuts, the tooltips and the help
// are all made from the window's table of these.
struct Command {
  QString text{};
  QList<QKeySequence> keys{};
  QString tip{};    // what it does, for its tooltip
  QString mouse{};  // the mouse's way to the same, if there is one
  CommandPlace place = CommandPlace::keys_only;
  std::function<void()> action{};
  // For a command that is on or off (a checkable button): whether it is.
  std::function<bool()> is_on{};
  // For a command that is not always available: whether it is now.
  std::function<bool()> is_available{};
};

// A mouse gesture that is no command of its own, for the help.
struct Gesture {
  QString what;
  QString how;
};

// The command's keys as the keyboard's labels read them: "Backspace,
// Alt+Left".
QString key_names(const Command& command);

// "The view before (Backspace, Alt+Left)", with the mouse's way after the
// keys where there is one.
QString tooltip_of(const Command& command);

// What a command table becomes in a window: an action for each command, in
// the table's order, with its keys, tooltip and check state, added to the
// window; a toolbar button or a button under the plot for those that have
// one (no default button: Return and Space press the focused one). Each
// action calls `run` with its command when triggered.
struct CommandControls {
  std::vector<QAction*> actions;
  std::vector<QWidget*> buttons;  // under the plot, from left to right
};
CommandControls make_command_controls(QWidget& window, const std::vector<Command>& commands,
                                      QToolBar& toolbar, QDialogButtonBox& buttons,
                                      const std::function<void(const Command&)>& run);

// One line per gesture, then one per command: "Back: Backspace, Alt+Left".
QString help_text(std::span<const Gesture> gestures, std::span<const Command> commands);

}  // namespace potential
