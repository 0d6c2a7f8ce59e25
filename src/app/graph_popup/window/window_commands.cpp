// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_commands.hpp"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QToolBar>

namespace potential {

namespace {

// The keys, then the mouse's way, as one list.
QString ways_of(const Command& command) {
  QStringList ways;
  if (!command.keys.isEmpty()) {
    ways << key_names(command);
  }
  if (!command.mouse.isEmpty()) {
    ways << command.mouse;
  }
  return ways.join(QStringLiteral(", "));
}

}  // namespace

QString key_names(const Command& command) {
  QStringList names;
  for (const QKeySequence& key : command.keys) {
    names << key.toString(QKeySequence::NativeText);
  }
  return names.join(QStringLiteral(", "));
}

QString tooltip_of(const Command& command) {
  const QString ways = ways_of(command);
  return ways.isEmpty() ? command.tip : QStringLiteral("%1 (%2)").arg(command.tip, ways);
}

CommandControls make_command_controls(QWidget& window, const std::vector<Command>& commands,
                                      QToolBar& toolbar, QDialogButtonBox& buttons,
                                      const std::function<void(const Command&)>& run) {
  CommandControls made;
  toolbar.setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const Command& command : commands) {
    auto* action = new QAction(command.text, &window);
    action->setShortcuts(command.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(tooltip_of(command));
    action->setCheckable(static_cast<bool>(command.is_on));
    window.addAction(action);
    made.actions.push_back(action);
    QObject::connect(action, &QAction::triggered, &window, [&command, run] { run(command); });
    switch (command.place) {
      case CommandPlace::toolbar_group:
        toolbar.addSeparator();
        [[fallthrough]];
      case CommandPlace::toolbar:
        toolbar.addAction(action);
        break;
      case CommandPlace::button:
      case CommandPlace::closing_button: {
        QPushButton* button = buttons.addButton(command.text, command.place == CommandPlace::button
                                                                  ? QDialogButtonBox::ActionRole
                                                                  : QDialogButtonBox::RejectRole);
        // The window closes only by Esc, Close or the window manager.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setToolTip(action->toolTip());
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
        made.buttons.push_back(button);
        break;
      }
      case CommandPlace::keys_only:
        break;
    }
  }
  return made;
}

QString help_text(std::span<const Gesture> gestures, std::span<const Command> commands) {
  QString text;
  for (const Gesture& gesture : gestures) {
    text += QStringLiteral("%1: %2\n").arg(gesture.what, gesture.how);
  }
  for (const Command& command : commands) {
    text += QStringLiteral("%1: %2\n").arg(command.text, ways_of(command));
  }
  return text;
}

}  // namespace potential
