// SPDX-License-Identifier: GPL-3.0-or-later
// The command table as the Qt window makes it: an action for each command
// with its keys and tooltip, the toolbar and the buttons in the table's
// order, every key reaching its command through Qt's shortcuts and doing
// what it says, and the README's controls table naming every key as Qt
// writes it.
#include "app/graph_popup/window/window_commands.hpp"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/graph_popup/tools/key_names.hpp"
#include "support/readme_controls.hpp"
#include "window_fixture.hpp"

namespace potential {
namespace {

using WindowCommandsTest = test_support::WindowTest;
using test_support::same_view;

QString text_of(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Each command's action: its text, its keys as its shortcuts, its tooltip
// naming them, checkable where the command is on or off, and the window's,
// so that its keys work wherever the focus is in the window.
TEST_F(WindowCommandsTest, EachCommandHasAnActionWithItsKeysAndTooltip) {
  const std::span<const CommandEntry> table = command_table();
  ASSERT_EQ(window.actions().size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandEntry& command = table[i];
    SCOPED_TRACE(std::string(command.text));
    QAction* action = window.actions()[i];
    EXPECT_EQ(window.action(command.id), action);
    EXPECT_EQ(action->text(), text_of(command.text));
    const QList<QKeySequence> shortcuts = action->shortcuts();
    ASSERT_EQ(static_cast<std::size_t>(shortcuts.size()), command.keys.size());
    for (std::size_t k = 0; k < command.keys.size(); ++k) {
      EXPECT_EQ(
          shortcuts[static_cast<qsizetype>(k)].toString(QKeySequence::NativeText).toStdString(),
          key_name(command.keys[k]));
    }
    EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(window.QWidget::actions().contains(action));
    EXPECT_EQ(action->toolTip().toStdString(), tooltip_of(command));
    for (const QKeySequence& shortcut : shortcuts) {
      EXPECT_TRUE(action->toolTip().contains(shortcut.toString(QKeySequence::NativeText)));
    }
    EXPECT_EQ(action->isCheckable(), command.state == CommandState::on_or_off);
  }
}

// The toolbar holds the toolbar's commands in the table's order, a
// separator before each group, as text; the buttons under the plot stand
// in the table's order from left to right, the closing one last, none of
// them the default (Return presses the focused one), each with the
// action's tooltip.
TEST_F(WindowCommandsTest, TheToolbarAndTheButtonsStandInTheTablesOrder) {
  auto* toolbar = window.findChild<QToolBar*>();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextOnly);
  QStringList expected_toolbar;
  QStringList expected_buttons;
  for (const CommandEntry& command : command_table()) {
    if (command.place == CommandPlace::toolbar_group) {
      expected_toolbar << "|";
    }
    if (command.place == CommandPlace::toolbar || command.place == CommandPlace::toolbar_group) {
      expected_toolbar << text_of(command.text);
    }
    if (command.place == CommandPlace::button || command.place == CommandPlace::closing_button) {
      expected_buttons << text_of(command.text);
    }
  }
  QStringList toolbar_items;
  for (QAction* action : toolbar->actions()) {
    toolbar_items << (action->isSeparator() ? QStringLiteral("|") : action->text());
    if (!action->isSeparator()) {
      auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
      ASSERT_NE(button, nullptr) << action->text().toStdString();
      EXPECT_EQ(button->defaultAction(), action);
    }
  }
  EXPECT_EQ(toolbar_items, expected_toolbar);

  auto* box = window.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
  QStringList button_texts;
  for (QAbstractButton* button : buttons) {
    button_texts << button->text();
    auto* push = qobject_cast<QPushButton*>(button);
    ASSERT_NE(push, nullptr);
    EXPECT_FALSE(push->isDefault()) << push->text().toStdString();
    EXPECT_FALSE(push->autoDefault()) << push->text().toStdString();
    for (QAction* action : window.actions()) {
      if (action->text() == button->text()) {
        EXPECT_EQ(button->toolTip(), action->toolTip());
      }
    }
  }
  EXPECT_EQ(button_texts, expected_buttons);
  EXPECT_EQ(box->buttonRole(buttons.back()), QDialogButtonBox::RejectRole);
}

// Two actions on one key leave it dead: Qt takes it for neither.
TEST_F(WindowCommandsTest, NoTwoActionsShareAKey) {
  std::map<QString, QString> owner;
  for (QAction* action : window.actions()) {
    for (const QKeySequence& key : action->shortcuts()) {
      const QString name = key.toString(QKeySequence::PortableText);
      EXPECT_TRUE(owner.emplace(name, action->text()).second)
          << name.toStdString() << " is both " << owner[name].toStdString() << " and "
          << action->text().toStdString();
    }
  }
}

// Every key of the table, typed as its name says (the key Qt reads that
// name as), reaches its own command's action through Qt's shortcuts and no
// other's, wherever the focus is in the window.
TEST_F(WindowCommandsTest, EveryKeyReachesItsCommand) {
  std::vector<CommandId> triggered;
  for (const CommandEntry& command : command_table()) {
    const CommandId id = command.id;
    QObject::connect(window.action(id), &QAction::triggered, &window,
                     [&triggered, id] { triggered.push_back(id); });
  }
  for (QWidget* focus :
       {static_cast<QWidget*>(&canvas()), static_cast<QWidget*>(button("Close"))}) {
    for (const CommandEntry& command : command_table()) {
      for (const KeyChord& chord : command.keys) {
        const std::string name = key_name(chord);
        SCOPED_TRACE(name + " for " + std::string(command.text));
        const QKeyCombination typed =
            QKeySequence::fromString(QString::fromStdString(name), QKeySequence::NativeText)[0];
        if (command.id == CommandId::save) {  // the dialog's own loop: cancelled at once
          QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
              dialog->reject();
            }
          });
        }
        // Back and Forward take keys only while there is somewhere to go.
        if (command.id == CommandId::back || command.id == CommandId::forward) {
          key(Qt::Key_Plus);
        }
        if (command.id == CommandId::forward) {
          key(Qt::Key_Backspace);
        }
        focus->setFocus();
        triggered.clear();
        QTest::keyClick(focus, typed.key(), typed.keyboardModifiers());
        settle();
        EXPECT_EQ(triggered, std::vector<CommandId>{command.id});
        backToWindow();
      }
    }
  }
}

// The keys do what they say, through the actions their shortcuts trigger:
// the tools' state after each, from where the row begins.
TEST_F(WindowCommandsTest, TheKeysDoWhatTheySay) {
  const PlotView fitted = view();
  const auto width = [](const Axis& axis) { return axis.upper - axis.lower; };
  struct Row {
    const char* name;
    std::function<void()> before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> done;
  };
  const auto zoomed_in = [&] { key(Qt::Key_Plus); };
  const auto nothing = [] {};
  const Row rows[] = {
      {"+ zooms in", nothing, Qt::Key_Plus, Qt::NoModifier,
       [&] { return std::fabs(width(view().x) - width(fitted.x) / 1.25) < 1e-12; }},
      {"= zooms in", nothing, Qt::Key_Equal, Qt::NoModifier,
       [&] { return std::fabs(width(view().x) - width(fitted.x) / 1.25) < 1e-12; }},
      {"- zooms out", nothing, Qt::Key_Minus, Qt::NoModifier,
       [&] { return std::fabs(width(view().x) - width(fitted.x) * 1.25) < 1e-12; }},
      {"Shift+Left pans left", nothing, Qt::Key_Left, Qt::ShiftModifier,
       [&] {
         return std::fabs(view().x.lower - (fitted.x.lower - 0.1 * width(fitted.x))) < 1e-12;
       }},
      {"Shift+Right pans right", nothing, Qt::Key_Right, Qt::ShiftModifier,
       [&] {
         return std::fabs(view().x.lower - (fitted.x.lower + 0.1 * width(fitted.x))) < 1e-12;
       }},
      {"Shift+Up pans up", nothing, Qt::Key_Up, Qt::ShiftModifier,
       [&] {
         return std::fabs(view().y.lower - (fitted.y.lower + 0.1 * width(fitted.y))) < 1e-12;
       }},
      {"Shift+Down pans down", nothing, Qt::Key_Down, Qt::ShiftModifier,
       [&] {
         return std::fabs(view().y.lower - (fitted.y.lower - 0.1 * width(fitted.y))) < 1e-12;
       }},
      {"Backspace goes back", zoomed_in, Qt::Key_Backspace, Qt::NoModifier,
       [&] { return same_view(view(), fitted) && tools().history().canGoForward(); }},
      {"Alt+Left goes back", zoomed_in, Qt::Key_Left, Qt::AltModifier,
       [&] { return same_view(view(), fitted) && tools().history().canGoForward(); }},
      {"Alt+Right goes forward",
       [&] {
         zoomed_in();
         key(Qt::Key_Backspace);
       },
       Qt::Key_Right, Qt::AltModifier,
       [&] { return width(view().x) < width(fitted.x) && !tools().history().canGoForward(); }},
      {"R fits", zoomed_in, Qt::Key_R, Qt::NoModifier, [&] { return same_view(view(), fitted); }},
      {"L makes the value axis logarithmic", nothing, Qt::Key_L, Qt::NoModifier,
       [&] { return view().y.scale == Scale::log && view().x.scale == Scale::linear; }},
      {"K makes the x axis logarithmic", nothing, Qt::Key_K, Qt::NoModifier,
       [&] { return view().x.scale == Scale::log && view().y.scale == Scale::linear; }},
      {"G hides the grid", nothing, Qt::Key_G, Qt::NoModifier,
       [&] { return !tools().gridShown(); }},
      {"Z arms the box", nothing, Qt::Key_Z, Qt::NoModifier, [&] { return tools().boxArmed(); }},
      {"Right steps to the first sample", nothing, Qt::Key_Right, Qt::NoModifier,
       [&] { return tools().readoutSample() == 0; }},
      {"Left steps back", [&] { key(Qt::Key_End); }, Qt::Key_Left, Qt::NoModifier,
       [&] { return tools().readoutSample() == 4; }},
      {"Home goes to the first sample", [&] { key(Qt::Key_End); }, Qt::Key_Home, Qt::NoModifier,
       [&] { return tools().readoutSample() == 0; }},
      {"End goes to the last sample", nothing, Qt::Key_End, Qt::NoModifier,
       [&] { return tools().readoutSample() == 5; }},
      {"M marks the sample read out", [&] { key(Qt::Key_End); }, Qt::Key_M, Qt::NoModifier,
       [&] {
         return tools().marks() == MarkedSamples{5, -1};
       }},
      {"Del clears the marks",
       [&] {
         key(Qt::Key_End);
         key(Qt::Key_M);
       },
       Qt::Key_Delete, Qt::NoModifier,
       [&] {
         return tools().marks() == MarkedSamples{-1, -1};
       }},
      {"F1 opens the help", nothing, Qt::Key_F1, Qt::NoModifier,
       [&] { return window.help() != nullptr && window.help()->isVisible(); }},
      {"? opens the help", nothing, Qt::Key_Question, Qt::NoModifier,
       [&] { return window.help() != nullptr && window.help()->isVisible(); }},
      {"Ctrl+C copies the points", nothing, Qt::Key_C, Qt::ControlModifier,
       [&] {
         return QGuiApplication::clipboard()->text() == text_of(test_support::unsorted_points);
       }},
      {"Ctrl+Shift+C copies the image", nothing, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier,
       [&] { return !QGuiApplication::clipboard()->image().isNull(); }},
      {"Esc closes the window", nothing, Qt::Key_Escape, Qt::NoModifier,
       [&] { return !window.isVisible(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // From the start: the first view, the grid, no marks, nothing read out.
    backToWindow();
    canvas().setFocus();
    if (tools().boxArmed()) {
      key(Qt::Key_Z);
    }
    if (!tools().gridShown()) {
      key(Qt::Key_G);
    }
    if (view().x.scale == Scale::log) {
      key(Qt::Key_K);
    }
    if (view().y.scale == Scale::log) {
      key(Qt::Key_L);
    }
    key(Qt::Key_R);
    key(Qt::Key_Delete);
    leave();
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(same_view(view(), fitted));

    row.before();
    key(row.key, row.modifiers);
    EXPECT_TRUE(row.done());
  }
}

// Every key of the command table, as Qt writes the window's shortcut for
// it on this desktop, is a `code` span of the README's controls table.
TEST_F(WindowCommandsTest, TheReadmesControlsTableNamesEveryKey) {
  const std::set<std::string> named = test_support::readme_control_names(SOURCE_DIR "/README.md");
  for (const CommandEntry& command : command_table()) {
    for (const QKeySequence& key : window.action(command.id)->shortcuts()) {
      const std::string name = key.toString(QKeySequence::NativeText).toStdString();
      EXPECT_TRUE(named.count(name) == 1)
          << "the README's controls table does not name `" << name << "` (" << command.text << ")";
    }
  }
}

}  // namespace
}  // namespace potential
