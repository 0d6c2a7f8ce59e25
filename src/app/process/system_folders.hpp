// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace potential {

// The folders the system names for the person running the program, as it
// names them: bytes, which need not be UTF-8 on POSIX (on Windows they are
// UTF-8, made from the system's UTF-16). A save dialog chooses among them
// where it starts.
struct HomePlaces {
  // HOME on POSIX, the Documents folder on Windows; empty when unset, empty
  // or unknown.
  std::string home_variable;
  std::string account_home;        // the account's home folder; empty when unknown
  std::string current_folder;      // empty when it cannot be named
  std::string home_name = "HOME";  // what messages call the first
  std::string root = "/";          // where to start when none of them will do
};

HomePlaces home_places();

// Whether the path names a folder (following links).
bool is_folder(const std::string& path);

// A path as a message shows it (printable_text), where the system's own
// separator stands as it is: a backslash is Windows' separator, and is
// written as \\ only on POSIX, where it is a character of a name.
std::string printable_path(std::string_view path);

// The folder that holds the file `path` names, as an absolute path: a
// relative name is taken from the current folder.
std::string absolute_folder_of(const std::string& path);

}  // namespace potential
