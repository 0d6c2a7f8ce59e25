// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a module may be loaded, on real files and folders: owned by
// others, writable by others, in a sticky folder, not a file, a FIFO that
// would block whoever opens it, links that lead nowhere or round in a
// circle, and a copy cut short.
#include "app/graph_popup/module/module_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/graph_popup/module/toolkit_module.hpp"

namespace potential {
namespace {

namespace fs = std::filesystem;

// Someone who is not the one running the tests, nor root.
constexpr uid_t stranger = 65534;

// A folder of its own under the tests' temporary folder, removed after.
class ModuleFileTest : public ::testing::Test {
 public:
  ModuleFileTest() {
    std::string pattern = ::testing::TempDir() + "module-file-XXXXXX";
    root_ = ::mkdtemp(pattern.data());
  }
  ~ModuleFileTest() override { fs::remove_all(root_); }

  std::string path(const std::string& name) const { return root_ + "/" + name; }

  // A copy of this build's stand-in module at `name`, its folders made.
  std::string module_at(const std::string& name) const {
    fs::create_directories(fs::path(path(name)).parent_path());
    fs::copy_file(FAKE_THIS_BUILD, path(name), fs::copy_options::overwrite_existing);
    ::chmod(path(name).c_str(), 0644);
    return path(name);
  }

 private:
  std::string root_;
};

struct Case {
  const char* name;
  std::function<std::string(ModuleFileTest&)> stage;  // makes the module's place, gives it
  ModuleFile::Outcome outcome;
  const char* problem;      // a part of the reason
  bool needs_root = false;  // to give a file to someone else
};

TEST_F(ModuleFileTest, LoadsOnlyWhatNoOneElseCouldHavePutOrChanged) {
  using Outcome = ModuleFile::Outcome;
  const Case cases[] = {
      {"in folders of its own", [](ModuleFileTest& t) { return t.module_at("lib/m.so"); },
       Outcome::ready, ""},
      {"nothing there", [](ModuleFileTest& t) { return t.path("none.so"); }, Outcome::missing, ""},
      {"the file writable by the group",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("g/m.so");
         ::chmod(module.c_str(), 0664);
         return module;
       },
       Outcome::refused, "is not to be trusted: it may be written by others than its owner"},
      {"in a folder the group may write",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("shared/m.so");
         ::chmod(t.path("shared").c_str(), 0775);
         return module;
       },
       Outcome::refused, "may be written by others than its owner"},
      {"in a folder everyone may write, without the sticky bit",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("open/deeper/m.so");
         ::chmod(t.path("open").c_str(), 0777);
         return module;
       },
       Outcome::refused, "/open\" may be written by others than its owner"},
      {"in a folder of its own inside a sticky one, as under /tmp",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("sticky/own/m.so");
         ::chmod(t.path("sticky").c_str(), 01777);
         return module;
       },
       Outcome::ready, ""},
      {"another's file in a sticky folder",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("sticky/m.so");
         ::chmod(t.path("sticky").c_str(), 01777);
         (void)!::chown(module.c_str(), stranger, stranger);
         return module;
       },
       Outcome::refused, "it belongs to user 65534, not to root or to the program's owner", true},
      {"another's folder",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("theirs/m.so");
         (void)!::chown(t.path("theirs").c_str(), stranger, stranger);
         return module;
       },
       Outcome::refused, "the folder", true},
      {"a FIFO, which would block whoever opens it",
       [](ModuleFileTest& t) {
         ::mkfifo(t.path("fifo.so").c_str(), 0644);
         return t.path("fifo.so");
       },
       Outcome::refused, "is not a file"},
      {"a folder",
       [](ModuleFileTest& t) {
         fs::create_directory(t.path("folder.so"));
         return t.path("folder.so");
       },
       Outcome::refused, "is not a file"},
      {"a link to nothing",
       [](ModuleFileTest& t) {
         fs::create_symlink(t.path("gone.so"), t.path("dangling.so"));
         return t.path("dangling.so");
       },
       Outcome::refused, "cannot be read: No such file or directory"},
      {"links round in a circle",
       [](ModuleFileTest& t) {
         fs::create_symlink(t.path("b.so"), t.path("a.so"));
         fs::create_symlink(t.path("a.so"), t.path("b.so"));
         return t.path("a.so");
       },
       Outcome::refused, "cannot be read: Too many levels of symbolic links"},
      {"a link, through trusted folders, to a module",
       [](ModuleFileTest& t) {
         fs::create_symlink(t.module_at("real/m.so"), t.path("link.so"));
         return t.path("link.so");
       },
       Outcome::ready, ""},
      {"a copy cut short, as a full disk leaves one",
       [](ModuleFileTest& t) {
         const std::string module = t.module_at("short/m.so");
         fs::resize_file(module, fs::file_size(module) / 2);
         return module;
       },
       Outcome::refused, "is cut short: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) {
      continue;  // only root can give a file away
    }
    const std::string module = c.stage(*this);
    const ModuleFile checked = check_module_file(module, trusted_owners());
    EXPECT_EQ(checked.outcome, c.outcome) << checked.problem;
    EXPECT_NE(checked.problem.find(c.problem), std::string::npos) << checked.problem;
    if (checked.outcome == Outcome::ready) {
      EXPECT_EQ(checked.resolved, fs::canonical(module).string());
    }
  }
}

// A module refused is never loaded: its constructor, which would run as
// whoever runs the program, does not run.
TEST_F(ModuleFileTest, ARefusedModulesCodeNeverRuns) {
  const std::string mark = path("it-ran");
  ::setenv("POTENTIAL_FAKE_MODULE_RAN", mark.c_str(), 1);
  const std::string module = module_at("shared/libpotential-toolkit.so");
  ::chmod(path("shared").c_str(), 0777);
  const LoadedModule loaded = load_toolkit_module({module}, this_build());
  ::unsetenv("POTENTIAL_FAKE_MODULE_RAN");
  EXPECT_EQ(loaded.module, nullptr);
  EXPECT_NE(loaded.problem.find("is not to be trusted"), std::string::npos) << loaded.problem;
  EXPECT_FALSE(fs::exists(mark));
}

}  // namespace
}  // namespace potential
