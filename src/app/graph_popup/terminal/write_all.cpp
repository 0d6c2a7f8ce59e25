/*
 * Hands the text to write() in a loop, dropping the bytes each call accepted from the front of the
 * view, until it is empty.
 */
#include "app/graph_popup/terminal/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace potential {

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A return of 0 counts as failure too, so the loop cannot spin without progress.
    if (written <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace potential
