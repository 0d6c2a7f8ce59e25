// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_commands.hpp"

#include <QStringList>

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
