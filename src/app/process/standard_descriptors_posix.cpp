// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "app/process/standard_descriptors.hpp"

namespace potential {

namespace {

bool is_closed(int descriptor) {
  return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// open() takes the lowest free number, which is `descriptor`: the lower ones
// are valid by now.
void open_in_place(int descriptor, const char* path, int flags) {
  const int opened = ::open(path, flags);
  if (opened >= 0 && opened != descriptor) {
    ::close(opened);
  }
}

}  // namespace

void open_missing_standard_descriptors() {
  if (is_closed(STDIN_FILENO)) {
    open_in_place(STDIN_FILENO, "/dev/null", O_RDONLY);
  }
  for (int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    if (is_closed(descriptor)) {
      open_in_place(descriptor, "/dev/full", O_WRONLY);
    }
    if (is_closed(descriptor)) {
      open_in_place(descriptor, "/dev/null", O_WRONLY);
    }
  }
}

}  // namespace potential
