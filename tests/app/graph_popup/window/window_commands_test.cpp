// SPDX-License-Identifier: GPL-3.0-or-later
// The command table and what is made from it: tooltips, the help, and the
// README's controls table, which must name every key the window answers.
#include "app/graph_popup/window/window_commands.hpp"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "window_fixture.hpp"

namespace potential {
namespace {

TEST(WindowCommands, TooltipsAndHelpNameTheKeysAndTheMouse) {
  const Command commands[] = {
      {.text = "Back",
       .keys = {Qt::Key_Backspace, QKeySequence(Qt::ALT | Qt::Key_Left)},
       .tip = "The view before"},
      {.text = "Fit", .keys = {Qt::Key_R}, .tip = "Fit the view", .mouse = "double-click"},
      {.text = "Quiet", .tip = "No keys"},
  };
  EXPECT_EQ(tooltip_of(commands[0]), "The view before (Backspace, Alt+Left)");
  EXPECT_EQ(tooltip_of(commands[1]), "Fit the view (R, double-click)");
  EXPECT_EQ(tooltip_of(commands[2]), "No keys");
  const Gesture gestures[] = {{"Pan", "drag"}};
  EXPECT_EQ(help_text(gestures, commands),
            "Pan: drag\nBack: Backspace, Alt+Left\nFit: R, double-click\nQuiet: \n");
}

using WindowCommandsTest = test_support::GraphWindowTest;

// Two commands on one key would leave that key dead: Qt takes it for
// neither.
TEST_F(WindowCommandsTest, NoTwoCommandsShareAKey) {
  std::map<QString, QString> owner;
  for (const Command& command : window.commands()) {
    for (const QKeySequence& key : command.keys) {
      const QString name = key.toString(QKeySequence::PortableText);
      EXPECT_TRUE(owner.emplace(name, command.text).second)
          << name.toStdString() << " is both " << owner[name].toStdString() << " and "
          << command.text.toStdString();
    }
  }
}

TEST_F(WindowCommandsTest, TheHelpListsEveryCommandWithItsKeys) {
  const QString help = window.helpText();
  for (const Command& command : window.commands()) {
    EXPECT_TRUE(help.contains(command.text + ": " + key_names(command)))
        << command.text.toStdString();
  }
  EXPECT_TRUE(help.contains("within 20 pixels"));
}

// The README's table of the window's controls, as the `code` spans in it.
std::set<std::string> readme_control_names() {
  std::ifstream readme(SOURCE_DIR "/README.md");
  std::stringstream text;
  text << readme.rdbuf();
  const std::string all = text.str();
  const std::size_t section = all.find("### The graph window");
  EXPECT_NE(section, std::string::npos) << "no window section in the README";
  const std::size_t table = all.find("\n|", section);
  const std::size_t end = all.find("\n\n", table);
  const std::string rows = all.substr(table, end - table);
  std::set<std::string> names;
  const std::regex code("`([^`]+)`");
  for (auto it = std::sregex_iterator(rows.begin(), rows.end(), code); it != std::sregex_iterator();
       ++it) {
    names.insert((*it)[1].str());
  }
  return names;
}

TEST_F(WindowCommandsTest, TheReadmesControlsTableNamesEveryKey) {
  const std::set<std::string> named = readme_control_names();
  for (const Command& command : window.commands()) {
    for (const QKeySequence& key : command.keys) {
      const std::string name = key.toString(QKeySequence::NativeText).toStdString();
      EXPECT_TRUE(named.count(name) == 1) << "the README's controls table does not name `" << name
                                          << "` (" << command.text.toStdString() << ")";
    }
  }
}

}  // namespace
}  // namespace potential
