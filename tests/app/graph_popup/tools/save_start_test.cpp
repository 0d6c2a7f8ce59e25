// SPDX-License-Identifier: GPL-3.0-or-later
// Where the save dialog starts: the folder last saved to, else a home
// folder a dialog can name, saying so when HOME is passed over.
#include "app/graph_popup/tools/save_start.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace potential {
namespace {

// Each row runs one set of places through home_start. They are tried in the order listed, with "/"
// as the last resort, and the note explains only why HOME was passed over, even when the second
// place fails too.
TEST(SaveStart, HomeWhereItCanBeNamedElseTheNextPlaceWithANote) {
  // "/home/h\xff" is listed as a folder on purpose: it passes the folder test, so only the UTF-8
  // check can turn it down. "/" is not listed, yet two rows end there, so the last resort does not
  // depend on the folder test.
  const std::set<std::string> folders = {"/home/ann", "/home/r\xc3\xa9ka", "/home/h\xff", "/work",
                                         "/srv/old"};
  // Answers from the set above instead of the disk, so the result is the same on every machine. It
  // holds the set by reference and must not outlive it.
  const FolderTest is_folder = [&folders](const std::string& path) {
    return folders.count(path) == 1;
  };
  struct Case {
    const char* name;
    HomePlaces places;
    const char* folder;
    // Empty when HOME itself is used.
    const char* note;
  };
  const Case cases[] = {
      {"a home", {"/home/ann", "/home/ann", "/work"}, "/home/ann", ""},
      {"a home named in UTF-8", {"/home/r\xc3\xa9ka", "", "/work"}, "/home/r\xc3\xa9ka", ""},
      {"a home that is no folder",
       {"/home/gone", "/home/ann", "/work"},
       "/home/ann",
       "HOME (/home/gone) is not a folder; the save dialog starts in /home/ann."},
      {"a home that is not text",
       {"/home/h\xff", "/home/ann", "/work"},
       "/home/ann",
       "HOME (/home/h\\xff) is not valid UTF-8, which file names here must be; the save dialog "
       "starts in /home/ann."},
      {"no account home either",
       {"/home/gone", "/home/h\xff", "/work"},
       "/work",
       "HOME (/home/gone) is not a folder; the save dialog starts in /work."},
      {"nowhere at all",
       {"/home/gone", "", "/srv/gone"},
       "/",
       "HOME (/home/gone) is not a folder; the save dialog starts in /."},
      {"HOME unset",
       {"", "/srv/old", "/work"},
       "/srv/old",
       "HOME is not set; the save dialog starts in /srv/old."},
      {"HOME unset, and no account home",
       {"", "", "/"},
       "/",
       "HOME is not set; the save dialog starts in /."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SaveDialogStart start = home_start(c.places, is_folder);
    EXPECT_EQ(start.path, c.folder);
    EXPECT_EQ(start.note, c.note);
  }
}

TEST(SaveStart, TheFolderLastSavedToComesFirstWithTheWindowsOwnName) {
  const FolderTest every_folder = [](const std::string&) { return true; };
  const HomePlaces gone_home{"/home/gone", "/home/ann", "/work"};
  // Despite its name it accepts /home/ann. It refuses /tmp/plots and "/", so the saves below show
  // that a last folder is kept whatever this test says.
  const FolderTest none = [](const std::string& path) { return path == "/home/ann"; };

  EXPECT_EQ(save_dialog_start("", "V tegen x", 1, {"/home/ann", "", ""}, every_folder).path,
            "/home/ann/V tegen x (graph 1).png");
  const SaveDialogStart after_a_save =
      save_dialog_start("/tmp/plots", "V tegen x", 2, gone_home, none);
  EXPECT_EQ(after_a_save.path, "/tmp/plots/V tegen x (graph 2).png");
  EXPECT_EQ(after_a_save.note, "");  // HOME is not looked at
  // The root already ends in a slash, so none is added before the name, and the title's own slash
  // becomes '_' rather than starting a subfolder.
  EXPECT_EQ(save_dialog_start("/", "a/b", 3, gone_home, none).path, "/a_b (graph 3).png");
  // With no last folder, home_start's choice and its note both come through.
  const SaveDialogStart passed_over = save_dialog_start("", "V tegen x", 1, gone_home, none);
  EXPECT_EQ(passed_over.path, "/home/ann/V tegen x (graph 1).png");
  EXPECT_EQ(passed_over.note,
            "HOME (/home/gone) is not a folder; the save dialog starts in /home/ann.");
}

}  // namespace
}  // namespace potential
