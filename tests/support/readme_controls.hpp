// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The README's table of the window's controls, as the `code` spans in it:
// what the tests of the command table hold the README to.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace potential::test_support {

inline std::set<std::string> readme_control_names(const std::string& readme_path) {
  std::ifstream readme(readme_path);
  std::stringstream text;
  text << readme.rdbuf();
  const std::string all = text.str();
  const std::size_t section = all.find("### The graph window");
  EXPECT_NE(section, std::string::npos) << "no window section in " << readme_path;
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

}  // namespace potential::test_support
