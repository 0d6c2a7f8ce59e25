// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace potential {

struct FileWriteResult {
  bool written;
  std::string error;  // why not, in the system's words, when not written
};

// Puts `bytes` in the file at `path`, whole or not at all: they go to a new
// file beside it, which is flushed to the disk and then renamed over it, so
// that a full disk, a file size limit or a crash leaves the old file as it
// was and no part-written file behind. A file replaced keeps its
// permissions. A symbolic link to a file writes that file and stays a link;
// a link to nothing is refused, never followed to make a file elsewhere.
// SIGXFSZ is ignored while writing, so that a file size limit fails the
// write instead of ending the program.
FileWriteResult write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace potential
