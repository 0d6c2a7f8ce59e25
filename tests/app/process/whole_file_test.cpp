// SPDX-License-Identifier: GPL-3.0-or-later
// Files written whole or not at all, on real file systems: a full tmpfs, a
// file size limit, links that lead somewhere and links that lead nowhere.
#include "app/process/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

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

// Someone who is not the one running the tests, nor root.
constexpr uid_t stranger = 65534;

struct Identity {
  uid_t owner;
  gid_t group;
  mode_t mode;
  nlink_t links;
};

Identity identity_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return {status.st_uid, status.st_gid, status.st_mode & 07777, status.st_nlink};
}

// A save over a file keeps the file what it was: its owner and group, its
// permissions, every name it has, its extended attributes; and it works in
// a folder the program may not write, where the file itself may be.
TEST_F(WholeFileTest, ASaveKeepsTheFileItReplacesWhatItWas) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> stage;
    std::function<void(const std::string& file)> check;
    bool needs_root = false;
  };
  const std::string other_name = at("other-name.svg");
  const Case cases[] = {
      {"another owner's file, written as root",
       [](const std::string& file) { ASSERT_EQ(::chown(file.c_str(), stranger, stranger), 0); },
       [](const std::string& file) {
         const Identity after = identity_of(file);
         EXPECT_EQ(after.owner, stranger);
         EXPECT_EQ(after.group, stranger);
       },
       true},
      {"a file with a second name",
       [&](const std::string& file) { fs::create_hard_link(file, other_name); },
       [&](const std::string& file) {
         EXPECT_EQ(identity_of(file).links, 2u);
         EXPECT_EQ(contents(other_name), contents(file));
         fs::remove(other_name);
       }},
      {"a file with an extended attribute",
       [](const std::string& file) {
         ASSERT_EQ(::setxattr(file.c_str(), "user.potential.note", "kept", 4, 0), 0);
       },
       [](const std::string& file) {
         char value[16] = {};
         EXPECT_EQ(::getxattr(file.c_str(), "user.potential.note", value, sizeof value), 4);
         EXPECT_STREQ(value, "kept");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) {
      continue;  // only root can give a file away
    }
    const std::string file = at("graph.svg");
    put(file, "the old graph");
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    c.stage(file);
    const FileWriteResult saved = write_whole_file(file, std::string(50000, 'n'));
    ASSERT_TRUE(saved.written) << saved.error;
    EXPECT_EQ(contents(file), std::string(50000, 'n'));
    EXPECT_EQ(identity_of(file).mode, 0604u);
    c.check(file);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
    fs::remove(file);
  }
}

// A folder the program may not write, holding a file it may: the file is
// written in place. Root may write any folder, so there the save is made
// by another user, in a child.
TEST_F(WholeFileTest, AFileInAFolderTheProgramMayNotWriteIsWrittenInPlace) {
  const std::string file = at("graph.csv");
  put(file, "x,y\n");
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chown(file.c_str(), stranger, stranger), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);  // root's, and others may only look in
  } else {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (as_root && (::setgid(stranger) != 0 || ::setuid(stranger) != 0)) {
      ::_exit(3);
    }
    ::_exit(write_whole_file(file, "x,y\n1,2\n").written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(contents(file), "x,y\n1,2\n");
  EXPECT_EQ(entries(), 1u);
}

// Written in place, the room for the new bytes is set aside first: on a
// full disk, or over a file size limit, the file is left as it was, every
// name of it.
TEST(WholeFileInPlace, AFullDiskOrASizeLimitLeavesTheFileAsItWas) {
  test_support::NearlyFullFolder disk;
  if (!disk.available()) {
    GTEST_SKIP() << disk.whyNot();
  }
  const std::string old_text(3000, 'o');
  put(disk.file("graph.svg"), old_text);
  fs::create_hard_link(disk.file("graph.svg"), disk.file("also.svg"));
  ASSERT_TRUE(disk.fill(1));
  const FileWriteResult full = write_whole_file(disk.file("graph.svg"), std::string(60000, 'n'));
  EXPECT_FALSE(full.written);
  EXPECT_EQ(full.error, "No space left on device");
  EXPECT_EQ(contents(disk.file("graph.svg")), old_text);
  EXPECT_EQ(contents(disk.file("also.svg")), old_text);

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const FileWriteResult too_large =
      write_whole_file(disk.file("graph.svg"), std::string(8000, 'n'));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_FALSE(too_large.written);
  EXPECT_EQ(too_large.error, "File too large");
  EXPECT_EQ(contents(disk.file("graph.svg")), old_text);
}

// A save cut off by a signal while its bytes are written and synced leaves
// no temporary file beside the target: it has no name until it is complete,
// and a signal that can be caught removes one that has.
TEST_F(WholeFileTest, ASaveCutOffByASignalLeavesNoTemporaryFile) {
  const std::string file = at("graph.svg");
  put(file, "the old graph");
  for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      const std::string large(64 << 20, 'g');  // long enough to be caught in the middle
      (void)!::write(ready[1], "r", 1);
      for (;;) {
        write_whole_file(file, large);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(entries(), 1u) << "a temporary file was left beside " << file;
    EXPECT_TRUE(fs::exists(file));
  }
}

}  // namespace
}  // namespace potential
