// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace potential {

// The folders the system names for the person running the program, as it
// names them: bytes, which need not be UTF-8. A save dialog chooses among
// them where it starts.
struct HomePlaces {
  std::string home_variable;   // HOME; empty when unset or empty
  std::string account_home;    // the account's home folder; empty when unknown
  std::string current_folder;  // empty when it cannot be named
};

HomePlaces home_places();

// Whether the path names a folder (following links).
bool is_folder(const std::string& path);

// The folder that holds the file `path` names, as an absolute path: a
// relative name is taken from the current folder.
std::string absolute_folder_of(const std::string& path);

}  // namespace potential
