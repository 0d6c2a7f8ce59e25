// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "app/graph_popup/tools/commands.hpp"

class QAction;
class QDialogButtonBox;
class QToolBar;
class QWidget;

namespace potential {

// What the command table becomes in a Qt window: an action for each
// command, in the table's order, with its keys, tooltip and check state,
// added to the window; a toolbar button or a button under the plot for
// those that have one (no default button: Return and Space press the
// focused one). Each action calls `run` with its command when triggered.
struct CommandControls {
  std::vector<QAction*> actions;  // one per command, in the table's order
  std::vector<QWidget*> buttons;  // under the plot, from left to right
};
CommandControls make_command_controls(QWidget& window, std::span<const CommandEntry> commands,
                                      QToolBar& toolbar, QDialogButtonBox& buttons,
                                      const std::function<void(CommandId)>& run);

}  // namespace potential
