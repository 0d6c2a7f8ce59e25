// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace potential {

struct FileWriteResult {
  bool written;
  std::string error;  // why not, in the system's words, when not written
};

// Puts `bytes` in the file at `path`, whole or not at all, and keeps a file
// it replaces what it was.
//
// A new file, and a file the program can replace without changing what it
// is (its owner and group, which root can give the new one, its single
// name, no extended attributes or access lists, a folder the program may
// write), is written to a file of its own beside it, nameless until it is
// complete where the file system allows (else removed on a signal that
// ends the program), flushed to the disk and then renamed over it: a full
// disk, a file size limit or a crash leaves the old file as it was and no
// part-written file behind. Any other file is written in place, once the
// room for all of the new bytes has been set aside, so that a full disk or
// a file size limit still leaves it as it was; only a crash in the middle
// of that write can leave it part-written. A file replaced keeps its
// permissions either way.
//
// A symbolic link to a file writes that file and stays a link; a link to
// nothing is refused, never followed to make a file elsewhere. SIGXFSZ is
// ignored while writing, so that a file size limit fails the write instead
// of ending the program.
FileWriteResult write_whole_file(const std::string& path, std::string_view bytes);

// Why write_whole_file would refuse the path before writing a byte (a link
// to nothing, a folder, a file it may not write, a folder that is not
// there or that it may not write a new file into), in the same words; or
// nothing. A dialog asks this while the name can still be mended.
std::optional<std::string> whole_file_problem(const std::string& path);

}  // namespace potential
