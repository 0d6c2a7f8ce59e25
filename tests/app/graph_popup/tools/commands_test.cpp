// SPDX-License-Identifier: GPL-3.0-or-later
// The command table and what is made from it: the keys that give each
// command, tooltips, the help, where the controls stand, and the README's
// controls table, which must name every key the window answers.
#include "app/graph_popup/tools/commands.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/graph_popup/tools/key_names.hpp"
#include "support/readme_controls.hpp"

namespace potential {
namespace {

constexpr Modifiers alt{.alt = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};

TEST(Commands, TooltipsAndHelpNameTheKeysAndTheMouse) {
  const CommandEntry commands[] = {
      {.id = CommandId::back,
       .text = "Back",
       .keys = {{Key::backspace}, {Key::left, alt}},
       .tip = "The view before"},
      {.id = CommandId::fit,
       .text = "Fit",
       .keys = {{Key::r}},
       .tip = "Fit the view",
       .mouse = "double-click"},
      {.id = CommandId::box, .text = "Drag", .tip = "Mouse only", .mouse = "right-drag"},
      {.id = CommandId::grid, .text = "Quiet", .tip = "No keys"},
  };
  EXPECT_EQ(tooltip_of(commands[0]), "The view before (Backspace, Alt+Left)");
  EXPECT_EQ(tooltip_of(commands[1]), "Fit the view (R, double-click)");
  EXPECT_EQ(tooltip_of(commands[2]), "Mouse only (right-drag)");
  EXPECT_EQ(tooltip_of(commands[3]), "No keys");
  const HelpGesture gestures[] = {{"Pan", "drag"}};
  EXPECT_EQ(help_text(gestures, commands),
            "Pan: drag\nBack: Backspace, Alt+Left\nFit: R, double-click\nDrag: right-drag\n"
            "Quiet: \n");
}

// A chord gives a command only with the command's own modifiers, except
// for Shift on the keys that stand for signs, which many layouts type with
// it; Return and Space give none (they press the focused button).
TEST(Commands, EachChordGivesItsCommand) {
  struct Case {
    KeyChord chord;
    std::optional<CommandId> command;
  };
  const Case cases[] = {
      {{Key::backspace}, CommandId::back},
      {{Key::left, alt}, CommandId::back},
      {{Key::right, alt}, CommandId::forward},
      {{Key::left}, CommandId::previous_sample},
      {{Key::left, shift}, CommandId::pan_left},
      {{Key::up, shift}, CommandId::pan_up},
      {{Key::up}, std::nullopt},
      {{Key::plus}, CommandId::zoom_in},
      {{Key::plus, shift}, CommandId::zoom_in},
      {{Key::equal}, CommandId::zoom_in},
      {{Key::minus}, CommandId::zoom_out},
      {{Key::plus, ctrl}, std::nullopt},
      {{Key::question, shift}, CommandId::help},
      {{Key::f1}, CommandId::help},
      {{Key::c, ctrl}, CommandId::copy_points},
      {{Key::c, {.shift = true, .ctrl = true}}, CommandId::copy_image},
      {{Key::c}, std::nullopt},
      {{Key::s, ctrl}, CommandId::save},
      {{Key::m}, CommandId::mark},
      {{Key::m, shift}, std::nullopt},
      {{Key::delete_key}, CommandId::clear_marks},
      {{Key::escape}, CommandId::close},
      {{Key::escape, shift}, std::nullopt},
      {{Key::return_key}, std::nullopt},
      {{Key::enter}, std::nullopt},
      {{Key::space}, std::nullopt},
      {{Key::z}, CommandId::box},
      {{Key::k}, CommandId::log_x},
      {{Key::l}, CommandId::log_y},
      {{Key::g}, CommandId::grid},
      {{Key::r}, CommandId::fit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command_for(c.chord), c.command) << key_name(c.chord);
  }
}

// Two commands on one key would leave one of them dead.
TEST(Commands, NoTwoCommandsShareAKey) {
  std::map<std::string, std::string_view> owner;
  for (const CommandEntry& command : command_table()) {
    EXPECT_EQ(&command_entry(command.id), &command) << command.text;
    for (const KeyChord& key : command.keys) {
      const std::string name = key_name(key);
      EXPECT_TRUE(owner.emplace(name, command.text).second)
          << name << " is both " << owner[name] << " and " << command.text;
    }
  }
}

// The whole help, word for word: the texts, keys and mouse ways a person
// reads in the window, and the order the controls stand in.
TEST(Commands, TheHelpListsTheGesturesThenEveryCommandWithItsWays) {
  EXPECT_EQ(window_help_text(),
            "Read a value: hover: the sample within 20 pixels is circled\n"
            "Zoom: the wheel (over an axis: that axis only)\n"
            "Pan: drag\n"
            "Back: Backspace, Alt+Left\n"
            "Forward: Alt+Right\n"
            "Fit: R, double-click\n"
            "Box: Z, right-drag, Ctrl+drag\n"
            "Log x: K\n"
            "Log y: L\n"
            "Grid: G\n"
            "Copy image: Ctrl+Shift+C\n"
            "Help: F1, ?\n"
            "Copy points: Ctrl+C\n"
            "Save\u2026: Ctrl+S\n"
            "Close: Esc, Q, Ctrl+W\n"
            "Zoom in: +, =\n"
            "Zoom out: -\n"
            "Pan left: Shift+Left\n"
            "Pan right: Shift+Right\n"
            "Pan up: Shift+Up\n"
            "Pan down: Shift+Down\n"
            "Previous sample: Left\n"
            "Next sample: Right\n"
            "First sample: Home\n"
            "Last sample: End\n"
            "Mark the sample: M\n"
            "Clear the marks: Del\n");
  EXPECT_EQ(controls_hint(), "F1: the controls");
  EXPECT_EQ(tooltip_of(command_entry(CommandId::back)), "The view before (Backspace, Alt+Left)");
  EXPECT_EQ(tooltip_of(command_entry(CommandId::box)),
            "Drag a box to zoom to (Z, right-drag, Ctrl+drag)");
}

// The toolbar in its groups, the buttons under the plot with the closing
// one last, and the controls that show a state: on (checked) or available.
TEST(Commands, EachControlStandsInItsPlaceAndShowsItsState) {
  std::string toolbar;
  std::string buttons;
  std::string checkable;
  std::string may_be_disabled;
  for (const CommandEntry& command : command_table()) {
    const std::string text(command.text);
    switch (command.place) {
      case CommandPlace::toolbar_group:
        toolbar += " |";
        [[fallthrough]];
      case CommandPlace::toolbar:
        toolbar += " " + text;
        break;
      case CommandPlace::button:
        buttons += " " + text;
        break;
      case CommandPlace::closing_button:
        buttons += " [" + text + "]";
        break;
      case CommandPlace::keys_only:
        break;
    }
    if (command.state == CommandState::on_or_off) {
      checkable += " " + text;
    } else if (command.state == CommandState::available_or_not) {
      may_be_disabled += " " + text;
    }
  }
  EXPECT_EQ(toolbar, " Back Forward Fit | Box Log x Log y Grid | Copy image Help");
  EXPECT_EQ(buttons, " Copy points Save\u2026 [Close]");
  EXPECT_EQ(checkable, " Box Log x Log y Grid");
  EXPECT_EQ(may_be_disabled, " Back Forward");
}

TEST(Commands, TheReadmesControlsTableNamesEveryKey) {
  const std::set<std::string> named = test_support::readme_control_names(SOURCE_DIR "/README.md");
  for (const CommandEntry& command : command_table()) {
    for (const KeyChord& key : command.keys) {
      const std::string name = key_name(key);
      EXPECT_TRUE(named.count(name) == 1)
          << "the README's controls table does not name `" << name << "` (" << command.text << ")";
    }
  }
}

}  // namespace
}  // namespace potential
