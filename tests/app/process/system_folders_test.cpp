// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process/system_folders.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace potential {
namespace {

// HOME as it is set, with the account's home and the current folder
// beside it.
TEST(SystemFolders, HomePlacesAreWhatTheSystemSays) {
  const char* saved = std::getenv("HOME");
  // Copied before HOME is changed, since setenv and unsetenv may invalidate the pointer getenv
  // returned.
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("HOME", "/nowhere/h\xff", 1);
  // Both results are taken before any check runs, so a failed assertion cannot leave the changed
  // HOME to later tests.
  const HomePlaces odd = home_places();
  ::unsetenv("HOME");
  const HomePlaces unset = home_places();
  ::setenv("HOME", before.c_str(), 1);

  EXPECT_EQ(odd.home_variable, "/nowhere/h\xff");  // the bytes as given
  EXPECT_EQ(unset.home_variable, "");
  // HOME named a missing folder during this call, so a real folder here cannot have come from it.
  EXPECT_TRUE(is_folder(odd.account_home)) << odd.account_home;
  char current[4096];
  ASSERT_NE(::getcwd(current, sizeof current), nullptr);
  EXPECT_EQ(odd.current_folder, current);
}

TEST(SystemFolders, FoldersAreToldFromFilesAndFromNothing) {
  EXPECT_TRUE(is_folder("/"));
  EXPECT_TRUE(is_folder("/tmp"));
  // This path exists but is a regular file, so existence alone must not count.
  EXPECT_FALSE(is_folder("/etc/passwd"));
  EXPECT_FALSE(is_folder("/no/such/folder"));
  EXPECT_FALSE(is_folder(""));
}

TEST(SystemFolders, AFilesFolderIsAbsolute) {
  char current[4096];
  ASSERT_NE(::getcwd(current, sizeof current), nullptr);
  const std::string here = current;
  struct Case {
    std::string path;
    std::string folder;
  };
  // At the root, here is already "/", so it is dropped to expect "/plots" and not "//plots".
  const Case cases[] = {
      {"/home/ann/graph.png", "/home/ann"},
      {"/graph.png", "/"},
      {"graph.png", here},
      {"plots/graph.png", (here == "/" ? "" : here) + "/plots"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(absolute_folder_of(c.path), c.folder) << c.path;
  }
}

}  // namespace
}  // namespace potential
