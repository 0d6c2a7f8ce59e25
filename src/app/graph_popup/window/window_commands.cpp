// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_commands.hpp"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolBar>

#include "app/graph_popup/window/qt_input.hpp"

namespace potential {

namespace {

// Turns the command table into Qt controls. Each entry becomes an action that carries its keys,
// tooltip and check state, and its place decides whether a toolbar item or a push button is made
// as well. Keys, toolbar items and buttons all end in the action's triggered signal, which hands
// the command's id to the caller's function.
QString text_of(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CommandControls make_command_controls(QWidget& window, std::span<const CommandEntry> commands,
                                      QToolBar& toolbar, QDialogButtonBox& buttons,
                                      const std::function<void(CommandId)>& run) {
  CommandControls made;
  toolbar.setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const CommandEntry& command : commands) {
    auto* action = new QAction(text_of(command.text), &window);
    QList<QKeySequence> keys;
    for (const KeyChord& chord : command.keys) {
      keys << key_sequence(chord);
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(QString::fromStdString(tooltip_of(command)));
    action->setCheckable(command.state == CommandState::on_or_off);
    // A shortcut works only through a widget that holds its action; for a keys_only command the
    // window is the one widget that does.
    window.addAction(action);
    made.actions.push_back(action);
    const CommandId id = command.id;
    // The lambda copies the id and the function, so neither the table nor the caller's `run`
    // object has to outlive this call.
    QObject::connect(action, &QAction::triggered, &window, [id, run] { run(id); });
    switch (command.place) {
      case CommandPlace::toolbar_group:
        toolbar.addSeparator();
        [[fallthrough]];
      case CommandPlace::toolbar:
        toolbar.addAction(action);
        break;
      case CommandPlace::button:
      case CommandPlace::closing_button: {
        QPushButton* button =
            buttons.addButton(text_of(command.text), command.place == CommandPlace::button
                                                         ? QDialogButtonBox::ActionRole
                                                         : QDialogButtonBox::RejectRole);
        // The window closes only by Esc, Close or the window manager.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setToolTip(action->toolTip());
        // The click goes through the action instead of calling `run` itself, so a checkable
        // command toggles before it runs.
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

}  // namespace potential
