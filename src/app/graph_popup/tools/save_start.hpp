// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/process/system_folders.hpp"

namespace potential {

// Where the save dialog starts, as UTF-8, and, when the home folder could
// not be the place, why not (for the message line).
struct SaveDialogStart {
  std::string path;
  std::string note;
};

using FolderTest = std::function<bool(const std::string&)>;

// The folder to start in when nothing was saved yet in this run: HOME,
// where it is a folder whose name is UTF-8 (a dialog shows names as text
// and must give back the same bytes); else the account's home, else the
// current folder, else "/", with a note saying why HOME was passed over
// (its bytes shown escaped where they are not text) or that it is not set,
// and where the dialog starts instead.
SaveDialogStart home_start(const HomePlaces& places, const FolderTest& is_folder);

// The dialog's start: the folder last saved to in this run, else the home
// folder's rule, and in it the window's own name for the graph.
SaveDialogStart save_dialog_start(const std::string& last_save_folder, std::string_view title,
                                  int graph_number, const HomePlaces& places,
                                  const FolderTest& is_folder);

}  // namespace potential
