// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace potential {

// Who may own the module and every folder it is found through: root, the
// user running the program, and the owner of the program's own file (whose
// build it is).
std::vector<uid_t> trusted_owners();

// A module file checked before it is loaded, or why it may not be. A
// module's constructors run as soon as it is loaded, as whoever runs the
// program: it is loaded only where it is a regular file that is whole (as
// long as its own headers say it is) and that nobody but the trusted owners
// could have put or changed there, nor can change now.
struct ModuleFile {
  enum class Outcome { ready, missing, refused };
  Outcome outcome = Outcome::missing;
  std::string resolved;  // for ready: the path with no link in it, to load
  std::string problem;   // for refused: what follows the module's name
};

// Whether anything is at `path` (a link to nothing, or a loop, is
// something: it is the module's place, taken).
bool module_place_taken(const std::string& path);

// Checks the module at `path`: the folders it is found through walked one
// by one from the root (links resolved first, then none followed, so that
// nothing can be swapped in between), each owned by a trusted owner and
// writable by no one else (a sticky folder such as /tmp may be, since no
// one else can move what a trusted owner put in it); then the file, opened
// without waiting (a FIFO in its place must not hold the program), a
// regular file of a trusted owner that no one else may write, and no
// shorter than its own ELF headers say (a copy cut short would fault when
// mapped).
ModuleFile check_module_file(const std::string& path, const std::vector<uid_t>& owners);

}  // namespace potential
