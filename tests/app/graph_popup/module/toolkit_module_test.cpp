// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and loading the toolkit module, on real shared libraries: this
// build's, another build's, one that is no module, a file that is no
// library, and none at all.
#include "app/graph_popup/module/toolkit_module.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace potential {
namespace {

const std::string missing = "/nonexistent/libpotential-toolkit.so";

std::string not_a_library() {
  const std::string path = ::testing::TempDir() + "not-a-library.so";
  std::ofstream(path) << "this is text\n";
  return path;
}

TEST(ToolkitModule, LoadsThisBuildsModuleAndRefusesEveryOther) {
  struct Case {
    const char* name;
    std::vector<std::string> candidates;
    bool loads;
    const char* problem;  // a part of the reason given
  };
  const std::string broken = not_a_library();
  const Case cases[] = {
      {"this build's", {FAKE_THIS_BUILD}, true, ""},
      {"beside the program missing, installed one there", {missing, FAKE_THIS_BUILD}, true, ""},
      {"another build's", {FAKE_OTHER_BUILD}, false, "is from another build (0.0.0-other, not "},
      {"no module at all", {FAKE_NOT_A_MODULE}, false, "is not one of this program's"},
      {"not a library", {broken}, false, "could not be loaded: "},
      // The first that exists is the answer: an installed module after a
      // broken one beside the program is of another build.
      {"broken before good", {broken, FAKE_THIS_BUILD}, false, "could not be loaded: "},
      {"none",
       {missing, "/also/missing.so"},
       false,
       "is missing (looked for \"/nonexistent/libpotential-toolkit.so\" and \"/also/missing.so\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedModule loaded = load_toolkit_module(c.candidates, this_build());
    EXPECT_EQ(loaded.module != nullptr, c.loads) << loaded.problem;
    EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << loaded.problem;
    if (loaded.module != nullptr) {
      const double x[3] = {0, 1, 2};
      EXPECT_EQ(loaded.module->show_in_window({"t", x, x}), 3);
    }
  }
}

// Beside the executable first (the build tree), then where an install the
// executable is part of keeps it, then the installed one: absolute paths,
// none from the environment.
TEST(ToolkitModule, LooksBesideTheProgramThenInTheInstalledFolder) {
  const std::vector<std::string> candidates = toolkit_module_candidates();
  ASSERT_EQ(candidates.size(), 3u);
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string folder = std::string(self).substr(0, std::string(self).rfind('/'));
  EXPECT_EQ(candidates[0], folder + "/libpotential-toolkit.so");
  EXPECT_EQ(candidates[1].rfind(folder.substr(0, folder.rfind('/')) + "/", 0), 0u) << candidates[1];
  for (const std::string& candidate : candidates) {
    EXPECT_EQ(candidate.front(), '/');
  }
  EXPECT_NE(candidates[2].find("/potential/libpotential-toolkit.so"), std::string::npos);
  EXPECT_FALSE(this_build().empty());
}

// Each place is named once, plainly: for the package's /usr/bin/potential,
// its own library folder is the one it was built for.
TEST(ToolkitModule, NamesEachPlaceOnce) {
  struct Case {
    const char* program_folder;
    const char* from_program;
    const char* install_folder;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"/usr/bin",
       "../lib/x86_64-linux-gnu/potential",
       "/usr/lib/x86_64-linux-gnu/potential",
       {"/usr/bin/libpotential-toolkit.so",
        "/usr/lib/x86_64-linux-gnu/potential/libpotential-toolkit.so"}},
      {"/opt/p/bin",
       "../lib/potential",
       "/usr/local/lib/potential",
       {"/opt/p/bin/libpotential-toolkit.so", "/opt/p/lib/potential/libpotential-toolkit.so",
        "/usr/local/lib/potential/libpotential-toolkit.so"}},
      {"",
       "../lib/potential",
       "/usr/lib/potential",
       {"/usr/lib/potential/libpotential-toolkit.so"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(module_candidates(c.program_folder, c.from_program, c.install_folder), c.candidates)
        << c.program_folder;
  }
}

}  // namespace
}  // namespace potential
