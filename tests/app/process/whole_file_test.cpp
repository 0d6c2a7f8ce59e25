// SPDX-License-Identifier: GPL-3.0-or-later
// Files written whole or not at all, on real file systems: a full tmpfs, a
// file size limit, links that lead somewhere and links that lead nowhere.
#include "app/process/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/nearly_full_folder.hpp"

namespace potential {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class WholeFileTest : public ::testing::Test {
 protected:
  WholeFileTest() {
    char name[] = "/tmp/potential-whole-XXXXXX";
    folder = ::mkdtemp(name);
  }
  ~WholeFileTest() override { fs::remove_all(folder); }

  std::string at(const std::string& name) const { return folder + "/" + name; }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  std::string folder;
};

TEST_F(WholeFileTest, WritesNewFilesAndReplacesOldOnesKeepingTheirPermissions) {
  const std::string path = at("graph.svg");
  ASSERT_TRUE(write_whole_file(path, "first").written);
  EXPECT_EQ(contents(path), "first");

  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const FileWriteResult again = write_whole_file(path, std::string(100000, 'x'));
  ASSERT_TRUE(again.written) << again.error;
  EXPECT_EQ(contents(path).size(), 100000u);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

// A link to a file writes that file and stays a link; a link to nothing is
// refused and creates nothing where it points.
TEST_F(WholeFileTest, LinksAreFollowedOnlyToAFileThatIsThere) {
  fs::create_directory(at("elsewhere"));
  const std::string real = at("elsewhere/real.png");
  put(real, "old");
  fs::create_symlink(real, at("link.png"));
  ASSERT_TRUE(write_whole_file(at("link.png"), "new").written);
  EXPECT_TRUE(fs::is_symlink(at("link.png")));
  EXPECT_EQ(contents(real), "new");

  const std::string nowhere = at("elsewhere/nowhere.png");
  fs::create_symlink(nowhere, at("dangling.png"));
  const FileWriteResult dangling = write_whole_file(at("dangling.png"), "new");
  EXPECT_FALSE(dangling.written);
  EXPECT_NE(dangling.error.find("symbolic link to " + nowhere + ", which does not exist"),
            std::string::npos)
      << dangling.error;
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_TRUE(fs::is_symlink(at("dangling.png")));

  fs::create_symlink(at("loop.png"), at("loop.png"));
  const FileWriteResult loop = write_whole_file(at("loop.png"), "new");
  EXPECT_FALSE(loop.written);
  EXPECT_EQ(loop.error, "Too many levels of symbolic links");
}

TEST_F(WholeFileTest, WhatCannotBeWrittenSaysWhyInTheSystemsWords) {
  struct Case {
    std::string path;
    std::string error;
  };
  fs::create_directory(at("folder.png"));
  const Case cases[] = {
      {at("missing/graph.png"), "No such file or directory"},
      {at("folder.png"), "it is a folder"},
      {"/dev/null", "it is not a regular file"},
  };
  for (const Case& c : cases) {
    const FileWriteResult result = write_whole_file(c.path, "bytes");
    EXPECT_FALSE(result.written) << c.path;
    EXPECT_EQ(result.error, c.error) << c.path;
  }
}

// On a full disk, a new file is not made and an old one is left as it was,
// whether the disk is full from the start or fills part way.
TEST(WholeFileOnAFullDisk, FailsWithTheReasonAndLeavesTheOldFile) {
  for (const int pages_left : {0, 1}) {
    SCOPED_TRACE(pages_left);
    test_support::NearlyFullFolder disk;
    if (!disk.available()) {
      GTEST_SKIP() << disk.whyNot();
    }
    const std::string old_text = "the graph saved before";
    put(disk.file("old.svg"), old_text);
    ASSERT_TRUE(disk.fill(pages_left));
    const std::string bytes(24000, 's');
    for (const char* name : {"old.svg", "new.svg"}) {
      SCOPED_TRACE(name);
      const FileWriteResult result = write_whole_file(disk.file(name), bytes);
      EXPECT_FALSE(result.written);
      EXPECT_EQ(result.error, "No space left on device");
    }
    EXPECT_EQ(contents(disk.file("old.svg")), old_text);
    EXPECT_EQ(disk.names(), std::vector<std::string>{"old.svg"});
  }
}

// Under a file size limit (ulimit -f) the write fails with its reason; the
// program is not killed by SIGXFSZ.
TEST_F(WholeFileTest, AFileSizeLimitFailsTheWriteWithoutKillingTheProgram) {
  const std::string path = at("graph.png");
  put(path, "old");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 8192;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const FileWriteResult result = write_whole_file(path, std::string(20000, 'p'));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.error, "File too large");
  EXPECT_EQ(contents(path), "old");
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace potential
